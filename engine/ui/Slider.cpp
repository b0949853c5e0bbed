/*
 * Turns a pointer's place on the track into a value, keeps it in range and runs the bindings when
 * it changes. Dragging goes through setValue, showValue skips the bindings, and fraction turns the
 * value back into a place on the track.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/PointerEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float clampInto(float v, float lo, float hi) {
    // NaN and infinities fall to the low end, and so does a reversed range, for which std::clamp
    // is undefined.
    if (!std::isfinite(v)) return lo;
    return lo <= hi ? std::clamp(v, lo, hi) : lo;
}

}  // namespace

void Slider::onDrag(const PointerEvent& e) {
    if (e.phase == PointerEvent::Phase::End) return;
    const auto* rect = getComponent<RectTransform>();
    if (!rect) return;
    const float width = rect->sizeDelta.x * object().lossyScale().x;
    if (width <= 0.f) return;
    // With the left edge at 100 and a width of 200, x = 150 gives 0.25, which is 2.5 in a range of
    // 0 to 10.
    const float t = std::clamp((e.position.x - rect->worldMin().x) / width, 0.f, 1.f);
    setValue(minValue + t * (maxValue - minValue));
}

bool Slider::setValue(float v) {
    v = clampInto(v, minValue, maxValue);
    if (v == value) return false;
    // Stored before the bindings run, so they read the new value.
    value = v;
    // A binding may hide the panel; take a copy first.
    const auto bindings = onValueChanged;
    for (const auto& b : bindings) b.invoke();
    return true;
}

void Slider::showValue(float v) { value = clampInto(v, minValue, maxValue); }

float Slider::fraction() const {
    // Written as a negation so that NaN bounds also give 0, like an empty range, which would
    // divide by zero.
    if (!(maxValue > minValue)) return 0.f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

namespace {
const Registration<Slider> reg("Slider", [](auto& t) {
    t.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("fillColor", &Slider::fillColor)
        .field("knobColor", &Slider::knobColor)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("setValue", &Slider::setValue);
});
}  // namespace

}  // namespace engine
