/*
 * Hands out slots of the handle table and takes them back. add() reuses the most recently freed
 * slot before growing the table, and the generation tells successive users of one slot apart:
 * after a removal, id {5, 0} misses and the next user gets {5, 1}.
 */
#include "engine/core/Handle.h"

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    if (!table_) table_ = new std::vector<Slot>(1);  // slot 0 stays null
    return *table_;
}

std::vector<uint32_t>& HandleTable::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

HandleId HandleTable::add(void* target) {
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].target = target;
    return {index, s[index].generation};
}

void HandleTable::remove(HandleId id) {
    auto& s = slots();
    // Null, stale and repeated removals stop here, so a slot is not put on the free list twice.
    if (id.index == 0 || id.index >= s.size() || s[id.index].generation != id.generation) return;
    s[id.index].target = nullptr;
    ++s[id.index].generation;  // old handles now miss
    freeList().push_back(id.index);
}

}  // namespace engine
