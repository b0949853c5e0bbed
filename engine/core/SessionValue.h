#pragma once
// A class-wide value kept in the current session rather than in the process:
//   static constexpr engine::SessionValue<bool, KeepAliveOnce> created{};
// reads and writes like the value (`if (created)`, `created = true`); a run on another thread has
// its own, and a fresh session starts from T's default.

#include "engine/core/Session.h"

namespace engine {

template <class T, class Owner>
class SessionValue {
public:
    operator T() const { return value(); }
    const SessionValue& operator=(const T& v) const {
        value() = v;
        return *this;
    }
    static T& value() { return Session::current().slot<Held>().value; }

private:
    struct Held {
        T value{};
    };
};

}  // namespace engine
