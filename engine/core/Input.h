#pragma once
// The input system's current state that components may read (pointer position, held actions),
// the session's own.

#include <glm/vec2.hpp>

#include "engine/core/Session.h"

namespace engine {

class Input {
public:
    // Current pointer position in canvas pixels, origin at the lower-left corner.
    static glm::vec2 pointerPosition() { return state().pointer; }
    static void setPointerPosition(glm::vec2 p) { state().pointer = p; }
    static bool pointerLocked() { return state().pointerLocked; }
    static void setPointerLocked(bool locked) { state().pointerLocked = locked; }

private:
    struct State {
        glm::vec2 pointer{0.f};
        bool pointerLocked = false;
    };
    static State& state() { return Session::current().slot<State>(); }
};

}  // namespace engine
