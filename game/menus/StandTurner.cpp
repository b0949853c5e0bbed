#include "game/menus/StandTurner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// Unscaled, so the display keeps turning whatever the time scale.
void StandTurner::onFrame() {
    const float step = glm::radians(degreesPerSecond * engine::Time::unscaledDelta());
    object().setRotation(glm::angleAxis(step, glm::vec3(0.f, 1.f, 0.f)) * object().rotation());
}

namespace {
const engine::Registration<StandTurner> reg("StandTurner", [](auto& t) {
    t.field("degreesPerSecond", &StandTurner::degreesPerSecond);
});
}

}  // namespace game
