#pragma once
// Checked references: an index and a generation into one process-wide table. A handle whose
// target is gone reads as empty; index 0 is the null handle.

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

class HandleTable {
public:
    static HandleId add(void* target);
    static void remove(HandleId id);
    static void* get(HandleId id) {
        // Every handle read comes here: a plain load of the table, no call and no guard.
        const std::vector<Slot>* s = table_;
        if (!s || id.index == 0 || id.index >= s->size()) return nullptr;
        const Slot& slot = (*s)[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& freeList();
    // Made by the first add and never freed: handles may be read while statics are torn down.
    static inline std::vector<Slot>* table_ = nullptr;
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
