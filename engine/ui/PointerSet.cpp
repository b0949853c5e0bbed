/*
 * Gathers window events into a list of pointers to be read once a frame. endFrame has to come
 * after the readers, since it drops lifted fingers and resets presses and moves. The mouse entry
 * is made with the list and is not erased, which keeps it first.
 */
#include "engine/ui/PointerSet.h"

#include <algorithm>

namespace engine {

// The reference holds only until another pointer is added, which may move the list.
UiPointer& PointerSet::at(std::int64_t id) {
    for (UiPointer& p : pointers_)
        if (p.id == id) return p;
    UiPointer p;
    p.id = id;
    pointers_.push_back(p);
    return pointers_.back();
}

const UiPointer* PointerSet::find(std::int64_t id) const {
    for (const UiPointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void PointerSet::moveTo(UiPointer& p, glm::vec2 to) {
    // Moves add up within a frame: (10, 10) to (13, 10) to (13, 14) gives (3, 4). Leaving kNowhere
    // adds nothing, or the first move would be a jump of a million pixels.
    if (p.position != kNowhere) p.moved += to - p.position;
    p.position = to;
}

void PointerSet::mouseMoved(glm::vec2 to) { moveTo(at(UiPointer::kMouse), to); }

void PointerSet::mouseDown(glm::vec2 to) {
    UiPointer& m = at(UiPointer::kMouse);
    moveTo(m, to);
    m.down = m.pressed = true;
}

void PointerSet::mouseUp(glm::vec2 to) {
    UiPointer& m = at(UiPointer::kMouse);
    moveTo(m, to);
    // `pressed` stays set until endFrame, so a click that fits between two frames is still seen.
    m.down = false;
}

void PointerSet::fingerDown(std::int64_t id, glm::vec2 to) {
    if (id == UiPointer::kMouse) return;
    // Like SDL's touch-to-mouse: the first finger on a screen no other finger touches.
    const bool alone = std::none_of(pointers_.begin(), pointers_.end(),
                                    [&](const UiPointer& p) { return p.finger() && p.down && p.id != id; });
    UiPointer& f = at(id);
    // Set directly: a new entry starts at (0, 0), and moveTo would count the way from there as
    // movement.
    f.position = to;
    f.down = f.pressed = true;
    f.mirrored = alone;
}

void PointerSet::fingerMoved(std::int64_t id, glm::vec2 to) {
    if (id == UiPointer::kMouse) return;
    UiPointer* f = nullptr;
    for (UiPointer& p : pointers_)
        if (p.id == id) f = &p;
    if (f && f->down) moveTo(*f, to);  // a finger that was never seen down is no pointer
}

void PointerSet::fingerUp(std::int64_t id, glm::vec2 to) {
    if (id == UiPointer::kMouse) return;
    for (UiPointer& p : pointers_)
        if (p.id == id && p.down) {
            moveTo(p, to);
            p.down = false;
        }
}

void PointerSet::liftFingers() {
    for (UiPointer& p : pointers_)
        if (p.finger()) p.down = false;
}

void PointerSet::endFrame() {
    std::erase_if(pointers_, [](const UiPointer& p) { return p.finger() && !p.down; });
    for (UiPointer& p : pointers_) {
        p.pressed = false;
        p.moved = glm::vec2(0.f);
    }
}

}  // namespace engine
