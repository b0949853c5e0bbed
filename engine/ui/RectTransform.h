#pragma once
// Size of a UI element. Its position is the object's transform: on a canvas, canvas pixels with the
// origin at the lower-left corner.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class RectTransform : public Component {
public:
    glm::vec2 sizeDelta{100.f, 40.f};  // pixels
    glm::vec2 pivot{0.5f, 0.5f};       // where the position sits within the rectangle

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);
    // Screen rectangle (lower-left corner and size) in canvas pixels.
    glm::vec2 worldMin() const;
    bool contains(glm::vec2 canvasPoint) const;
};

}  // namespace engine
