#pragma once
// A class's current instance, kept in the current session rather than in the process:
//   static constexpr engine::SessionInstance<GameManager> instance{};
// reads and writes like the Handle it stands for (`instance = this`, `instance.get()`,
// `if (instance)`, `instance.reset()`), so it clears itself when its holder goes, and a run on
// another thread has its own. One is kept per T and Owner: a class that keeps a current object
// of another type names itself as Owner (`SessionInstance<Animator, chasenew>`).

#include "engine/core/Handle.h"
#include "engine/core/Session.h"

namespace engine {

template <class T, class Owner = T>
class SessionInstance {
public:
    T* get() const { return handle().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator Handle<T>() const { return handle(); }

    const SessionInstance& operator=(T* target) const {
        handle() = Handle<T>(target);
        return *this;
    }
    const SessionInstance& operator=(const Handle<T>& target) const {
        handle() = target;
        return *this;
    }
    void reset() const { handle().reset(); }

private:
    struct Current {
        Handle<T> handle;
    };
    static Handle<T>& handle() { return Session::current().slot<Current>().handle; }
};

}  // namespace engine
