#pragma once
// One run of the game owns its state: the handle table, the active world, and a slot per type for
// everything else (time, randomness, settings, input, the clock, the log, and the kit's, the
// services' and the game's own state), so that two runs can go on side by side, one per thread.
//
// Code reaches the running session through the thread's current one, set by a Scope while a
// run goes on (the static facades such as Time::delta() or Log::info() read it). A thread that
// works for a session (a crowd step, a fetch, the advertising SDK) is handed what it needs; it
// never reads the current session unless it opened a Scope for it while the owner waits.

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class World;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session this thread runs: the innermost open Scope's. Outside any, a session of the
    // thread's own serves (the command line before a run, tools), made on first use.
    static Session& current() {
        Session* s = current_;
        return s ? *s : outside();
    }
    // The innermost open Scope's session; null outside any.
    static Session* installed() { return current_; }

    // Makes `session` this thread's current one while it lives. Scopes nest; one closed out of
    // order leaves the others as they were.
    class Scope {
    public:
        explicit Scope(Session& session);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class Session;
        Session* session_;
        Scope* outer_;
    };

    // The session's own T, made (default-constructed) on first use and destroyed with the session,
    // the last made first. T is any type; a type private to a source file keeps its state private.
    template <class T>
    T& slot() {
        const std::size_t i = slotIndex<T>();
        if (i < slots_.size() && slots_[i].object) return *static_cast<T*>(slots_[i].object);
        T* made = new T();
        keep(i, made, [](void* p) { delete static_cast<T*>(p); });
        return *made;
    }
    // The slot if it was made; null otherwise.
    template <class T>
    T* findSlot() const {
        const std::size_t i = slotIndex<T>();
        return i < slots_.size() ? static_cast<T*>(slots_[i].object) : nullptr;
    }

    HandleTable& handles() { return handles_; }
    // The world that lookups without one use (the last one made in this session that still lives).
    World* activeWorld() const { return activeWorld_; }
    void setActiveWorld(World* world) { activeWorld_ = world; }

    // Opens a Scope of its own that lasts as long as the session (a world made outside any
    // session makes its own session so).
    void installForLifetime();

private:
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    template <class T>
    static std::size_t slotIndex() {
        static const std::size_t index = nextSlotIndex();
        return index;
    }
    static std::size_t nextSlotIndex();
    static Session& outside();
    static void refreshCurrent();
    void keep(std::size_t index, void* object, void (*destroy)(void*));

    HandleTable handles_;
    World* activeWorld_ = nullptr;
    std::vector<Slot> slots_;        // by slot index
    std::vector<std::size_t> made_;  // slot indices in the order they were made
    std::unique_ptr<Scope> lifetimeScope_;

    static inline thread_local Scope* innermost_ = nullptr;
    static inline thread_local Session* current_ = nullptr;
};

}  // namespace engine
