#pragma once
// Checked references: an index and a generation into the session's table. A handle whose target
// is gone reads as empty; index 0 is the null handle.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class SceneObject;

struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

// The handles of one session (engine/core/Session.h). Every Handle::get() reads the table of the
// thread's current session, so a handle read on a thread that runs no session reads as empty.
class HandleTable {
public:
    HandleTable() : slots_(1) {}  // slot 0 stays null
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    HandleId add(void* target);
    void remove(HandleId id);
    void* find(HandleId id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }

    static void* get(HandleId id) {
        // Every handle read comes here: one thread-local load, no call and no guard.
        const HandleTable* t = current_;
        return t ? t->find(id) : nullptr;
    }
    static HandleTable* current() { return current_; }

private:
    friend class Session;  // keeps current_ on the current session's table
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    static inline thread_local HandleTable* current_ = nullptr;
};

// Refers to a scene object or a component (of type T or a base of it).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? target->handleId() : HandleId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : id_(other.id()) {}

    T* get() const {
        void* p = HandleTable::get(id_);
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(static_cast<SceneObject*>(p));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    HandleId id() const { return id_; }
    void reset() { id_ = {}; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

private:
    HandleId id_;
};

}  // namespace engine
