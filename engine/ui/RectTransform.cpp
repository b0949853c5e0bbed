/*
 * Derives an element's rectangle from its object's transform, its size and its pivot. The anchored
 * position is the local x and y, while worldMin and contains use the object's overall position and
 * scale.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(object().transform().localPosition); }

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    // Only x and y change; local z is kept.
    object().transform().localPosition.x = p.x;
    object().transform().localPosition.y = p.y;
}

glm::vec2 RectTransform::worldMin() const {
    const glm::vec3 pos = object().position();
    const glm::vec3 scale = object().lossyScale();
    // At (640, 360) with size 100x40, pivot 0.5 and scale 1, the corner is (590, 340).
    return glm::vec2(pos) - pivot * sizeDelta * glm::vec2(scale);
}

bool RectTransform::contains(glm::vec2 p) const {
    const glm::vec2 min = worldMin();
    const glm::vec2 size = sizeDelta * glm::vec2(object().lossyScale());
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
}

namespace {
const Registration<RectTransform> reg("RectTransform", [](auto& t) {
    t.field("sizeDelta", &RectTransform::sizeDelta).field("pivot", &RectTransform::pivot);
});
}

}  // namespace engine
