#pragma once
// A non-owning reference to a callable taking a clip event's operation name. It stores two
// pointers, so passing a capturing lambda to AnimatorState::update never allocates.

#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {

class EventSink {
public:
    EventSink() = default;  // ignores every event

    // The callable must outlive the sink; a lambda passed straight to update() does.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, EventSink> &&
             std::is_invocable_v<std::remove_reference_t<F>&, std::string_view>)
        EventSink(F&& f)  // NOLINT: implicit on purpose, call sites pass lambdas
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_(
              [](void* object, std::string_view call) { (*static_cast<std::remove_reference_t<F>*>(object))(call); }) {}

    void operator()(std::string_view call) const {
        if (call_) call_(object_, call);
    }

private:
    void* object_ = nullptr;
    void (*call_)(void*, std::string_view) = nullptr;
};

}  // namespace engine
