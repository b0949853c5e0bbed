#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine GameManager::winSequence() { log("Level Complete"); co_await wait(2.f); ... }
//   startRoutine(winSequence(), "win");
//
// A routine runs at once up to its first wait. It stops when its owner's object is deactivated or
// destroyed, and never resumes after its owner is gone.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

struct WakeCondition {
    enum class Kind { Now, NextFrame, Scaled, Real, Until };
    Kind kind = Kind::Now;
    double at = 0.0;          // Scaled: game time; Real: unscaled time
    uint64_t afterFrame = 0;  // NextFrame: resume in a frame later than this one
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        WakeCondition wake;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
struct WakeAwaiter {
    WakeCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wake = std::move(condition); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled game time; stands still while the time scale is 0.
detail::WakeAwaiter wait(double seconds);
// Waits this many seconds of unscaled time.
detail::WakeAwaiter waitReal(double seconds);
// Resumes in the first frame (after this one) in which the predicate holds.
detail::WakeAwaiter waitUntil(std::function<bool()> predicate);
detail::WakeAwaiter nextFrame();

}  // namespace engine
