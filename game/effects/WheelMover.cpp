/*
 * Applies one shared angle to each enabled axis in turn, straight onto the object's local
 * rotation.
 */
#include "game/effects/WheelMover.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/TypeRegistry.h"

namespace game {

void WheelMover::onFrame() {
    // A negative direction reverses the turn and zero stops it.
    const float angle = glm::radians(turnSpeed * direction);
    auto& r = object().transform().localRotation;
    // The order matters: with several flags set, each later turn is about axes the earlier ones
    // have already moved.
    if (X) r = r * glm::angleAxis(angle, glm::vec3(1.f, 0.f, 0.f));
    if (Y) r = r * glm::angleAxis(angle, glm::vec3(0.f, 1.f, 0.f));
    if (Z) r = r * glm::angleAxis(angle, glm::vec3(0.f, 0.f, 1.f));
}

namespace {
const engine::Registration<WheelMover> reg("WheelMover", [](auto& t) {
    t.field("turnSpeed", &WheelMover::turnSpeed)
        .field("X", &WheelMover::X)
        .field("Y", &WheelMover::Y)
        .field("Z", &WheelMover::Z)
        .field("direction", &WheelMover::direction);
});
}

}  // namespace game
