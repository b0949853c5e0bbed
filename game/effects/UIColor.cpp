/*
 * Keeps a blend amount and a key index, advances both by frame time and writes the mixed colour
 * through tintGraphic. The keys are copied from the gradient at start, so later changes to the
 * gradient have no effect until onStart runs again.
 */
#include "game/effects/UIColor.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void UIColor::onStart() {
    colorKeys = gradient.colorKeys;
    currentKey = 0;
}

void UIColor::onFrame() {
    const int n = static_cast<int>(colorKeys.size());
    if (n == 0) return;
    t += engine::Time::delta() * speed;
    if (t >= 1.f) {
        // The excess is dropped, so 1.05 restarts at 0 and a long frame moves on by one key at
        // most.
        t = 0.f;
        currentKey = (currentKey + 1) % n;
    }
    // With three keys, -1 becomes 2 and 4 becomes 1.
    const int from = ((currentKey % n) + n) % n;  // a scene may set any start key
    const int to = (from + 1) % n;
    SetColor(glm::mix(colorKeys[static_cast<size_t>(from)].color, colorKeys[static_cast<size_t>(to)].color,
                      std::clamp(t, 0.f, 1.f)));
}

void UIColor::SetColor(glm::vec4 color) { tintGraphic(object(), static_cast<int>(colorComponentType), color); }

namespace {
const engine::Registration<UIColor> reg("UIColor", [](auto& t) {
    engine::TypeRegistry::addEnum("ColorComponentType", {"Image", "Text", "SpriteRenderer"});
    t.field("colorComponentType", &UIColor::colorComponentType)
        .field("gradient", &UIColor::gradient)
        .field("speed", &UIColor::speed)
        .field("colorKeys", &UIColor::colorKeys)
        .field("currentKey", &UIColor::currentKey)
        .field("t", &UIColor::t);
});
}

}  // namespace game
