/*
 * Adds a small rotation to the object's own transform each frame, scaled by the frame time.
 */
#include "game/effects/CameraRotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void CameraRotator::onFrame() {
    const float dt = engine::Time::delta();
    auto& r = object().transform().localRotation;
    // Multiplying on the right turns about the object's own axes. At speedRotatorx 90 and 0.02
    // seconds, y gets 1.8 degrees.
    r = r * engine::eulerDegrees({speedRotatory * dt, speedRotatorx * dt, speedRotatorz * dt});
}

namespace {
const engine::Registration<CameraRotator> reg("CameraRotator", [](auto& t) {
    t.field("speedRotatorx", &CameraRotator::speedRotatorx)
        .field("speedRotatory", &CameraRotator::speedRotatory)
        .field("speedRotatorz", &CameraRotator::speedRotatorz);
});
}

}  // namespace game
