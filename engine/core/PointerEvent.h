#pragma once
// A pointer (mouse or touch) event delivered to a component's drag hook.

#include <glm/vec2.hpp>

namespace engine {

struct PointerEvent {
    enum class Phase { Begin, Move, End };
    Phase phase = Phase::Move;
    glm::vec2 position{0.f};  // canvas pixels, origin at the lower-left corner
    glm::vec2 delta{0.f};
};

}  // namespace engine
