/*
 * Fits a canvas of the reference size into the window by a scale and offset fixed at construction,
 * then converts points and rectangles with them. The y axis flips on the way, since canvas y grows
 * upward and window y downward.
 */
#include "engine/render/data/CanvasLayout.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {

CanvasLayout::CanvasLayout(glm::vec2 reference, glm::vec2 window) {
    // A zero or broken reference size would divide by zero; treat it as the window itself.
    const bool usable = reference.x > 0.f && reference.y > 0.f && std::isfinite(reference.x) &&
                        std::isfinite(reference.y);
    reference_ = usable ? reference : glm::max(window, glm::vec2(1.f));
    window = glm::max(window, glm::vec2(0.f));
    // The smaller ratio lets the whole canvas fit: 800x600 in a 1600x900 window gives min(2, 1.5)
    // = 1.5, and an offset of (200, 0).
    scale_ = std::min(window.x / reference_.x, window.y / reference_.y);
    offset_ = (window - reference_ * scale_) * 0.5f;
}

glm::vec2 CanvasLayout::toWindow(glm::vec2 p) const {
    return {offset_.x + p.x * scale_, offset_.y + (reference_.y - p.y) * scale_};
}

glm::vec2 CanvasLayout::toCanvas(glm::vec2 w) const {
    if (scale_ <= 0.f) return {0.f, 0.f};
    return {(w.x - offset_.x) / scale_, reference_.y - (w.y - offset_.y) / scale_};
}

CanvasRect CanvasLayout::toWindow(glm::vec2 canvasMin, glm::vec2 canvasSize) const {
    const glm::vec2 topLeft = toWindow({canvasMin.x, canvasMin.y + canvasSize.y});
    return {topLeft, canvasSize * scale_};
}

}  // namespace engine
