/*
 * Hands out and retires slots of the handle table; a removed slot is reused under a new
 * generation, so older ids stop matching.
 */
#include "engine/core/Handle.h"

namespace engine {

HandleId HandleTable::add(void* target) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return {index, slots_[index].generation};
}

void HandleTable::remove(HandleId id) {
    // Removing the same id twice fails the generation check, so its index is not queued twice.
    if (id.index == 0 || id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
    slots_[id.index].target = nullptr;
    ++slots_[id.index].generation;  // old handles now miss
    free_.push_back(id.index);
}

}  // namespace engine
