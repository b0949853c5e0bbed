/*
 * Looks up the element's rect transform once at start and then adds a small rotation to it every
 * frame.
 */
#include "game/effects/UISpin.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void UISpin::onStart() { rectTransform = getComponent<engine::RectTransform>(); }

void UISpin::onFrame() {
    auto* rect = rectTransform.get();
    if (!rect) return;
    // Frame time keeps the speed independent of the frame rate: 90 with clockwise set gives 1.5
    // degrees in 1/60 second.
    const float degrees = (clockwise ? speed : -speed) * engine::Time::delta();
    auto& r = rect->object().transform().localRotation;
    r = r * glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 0.f, 1.f));
}

namespace {
const engine::Registration<UISpin> reg("UISpin", [](auto& t) {
    t.field("speed", &UISpin::speed)
        .field("clockwise", &UISpin::clockwise)
        .field("rectTransform", &UISpin::rectTransform);
});
}

}  // namespace game
