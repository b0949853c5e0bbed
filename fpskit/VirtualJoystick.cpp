/*
 * Turns a pointer drag into a movement vector for InputActions and moves the knob along with it.
 * Ending the drag or disabling the component goes through release(), which zeroes the movement and
 * recentres the knob.
 */
#include "fpskit/VirtualJoystick.h"

#include <glm/geometric.hpp>

#include "engine/core/PointerEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "fpskit/InputActions.h"
#include "fpskit/KitInputSystem.h"

namespace fpskit {

void VirtualJoystick::onDrag(const engine::PointerEvent& event) {
    world().system<KitInputSystem>();
    if (event.phase == engine::PointerEvent::Phase::End) {
        release();
        return;
    }
    const glm::vec3 c = object().position();
    glm::vec2 offset = event.position - glm::vec2(c.x, c.y);
    // At least 1, so the division below cannot be by zero.
    const float r = radius > 1.f ? radius : 1.f;
    const float len = glm::length(offset);
    if (len > r) offset *= r / len;
    const glm::vec2 m = offset / r;
    // With radius 80, a pointer 120 to the right is clamped to 80 and gives (1, 0); one 6 away
    // gives 0.075, under the 0.1 dead zone, so no movement, though the knob still shifts.
    InputActions::setMove(glm::length(m) < deadZone ? glm::vec2(0.f) : m);
    if (auto* k = knob.get()) k->setPosition(c + glm::vec3(offset, 0.f));
}

// A stick disabled in mid-drag would otherwise leave its last movement set.
void VirtualJoystick::onDisable() { release(); }

void VirtualJoystick::release() {
    InputActions::setMove(glm::vec2(0.f));
    if (auto* k = knob.get()) k->setPosition(object().position());
}

namespace {
const engine::Registration<VirtualJoystick> reg("VirtualJoystick", [](auto& t) {
    t.field("radius", &VirtualJoystick::radius)
        .field("deadZone", &VirtualJoystick::deadZone)
        .field("knob", &VirtualJoystick::knob);
});
}

}  // namespace fpskit
