/*
 * Advances a hue each frame, converts it to an opaque RGB colour and writes that to one of three
 * graphics. The type field decides both which handle is looked up at start and which one is
 * coloured, so the two switches must agree. The registration also exposes the lookup and the
 * colouring as operations.
 */
#include "game/effects/ColorAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

glm::vec3 hsvToRgb(float h, float s, float v) {
    // Keeps only the fraction, so 1.25 and -0.75 both become 0.25.
    h -= std::floor(h);
    const float x = h * 6.f;
    // A tiny negative hue can round up to exactly 1 after the wrap, which makes x 6; the cap keeps
    // it in the last sector.
    const int sector = std::min(5, static_cast<int>(x));
    const float f = x - static_cast<float>(sector);
    // Hue 0.25 at full saturation and value gives x 1.5, sector 1 and f 0.5, so q is 0.5 and the
    // result is (0.5, 1, 0).
    const float p = v * (1.f - s), q = v * (1.f - s * f), t = v * (1.f - s * (1.f - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

void ColorAnimator::onStart() { GetAttachedProperty(); }

// Fills only the handle for the current type, replacing what the scene set there. After a change
// of type, call it again unless that handle is already set.
void ColorAnimator::GetAttachedProperty() {
    switch (type) {
        case GraphicType::Image: image = getComponent<engine::Image>(); break;
        case GraphicType::Text: text = getComponent<engine::Text>(); break;
        case GraphicType::SpriteRenderer: spRend = getComponent<engine::SpriteRenderer>(); break;
    }
}

void ColorAnimator::onFrame() {
    // The limit is tested before the step, so hue may pass maxHueVal for one frame before it
    // restarts.
    if (hue >= maxHueVal) hue = minHueVal;
    else hue += speed * engine::Time::delta();
    SetColor();
}

void ColorAnimator::SetColor() {
    const glm::vec4 c(hsvToRgb(hue, 1.f, 1.f), 1.f);
    switch (type) {
        case GraphicType::Image:
            if (auto* i = image.get()) i->color = c;
            break;
        case GraphicType::Text:
            if (auto* t = text.get()) t->color = c;
            break;
        case GraphicType::SpriteRenderer:
            if (auto* s = spRend.get()) s->color = c;
            break;
    }
}

namespace {
const engine::Registration<ColorAnimator> reg("ColorAnimator", [](auto& t) {
    engine::TypeRegistry::addEnum("ColorAnimator.GraphicType", {"Image", "Text", "SpriteRenderer"});
    t.field("type", &ColorAnimator::type)
        .field("image", &ColorAnimator::image)
        .field("text", &ColorAnimator::text)
        .field("spRend", &ColorAnimator::spRend)
        .field("hue", &ColorAnimator::hue)
        .field("speed", &ColorAnimator::speed)
        .field("minHueVal", &ColorAnimator::minHueVal)
        .field("maxHueVal", &ColorAnimator::maxHueVal)
        .op("GetAttachedProperty", &ColorAnimator::GetAttachedProperty)
        .op("SetColor", &ColorAnimator::SetColor);
});
}

}  // namespace game
