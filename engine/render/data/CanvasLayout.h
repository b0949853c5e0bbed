#pragma once
// How a canvas laid out at its reference resolution maps onto the window: one uniform scale, the
// canvas centred. Canvas pixels have their origin at the lower-left; window pixels at the top-left.

#include <glm/vec2.hpp>

namespace engine {

struct CanvasRect {
    glm::vec2 min{0.f};   // window pixels, top-left corner
    glm::vec2 size{0.f};  // window pixels
};

class CanvasLayout {
public:
    CanvasLayout(glm::vec2 referenceResolution, glm::vec2 windowSize);

    float scale() const { return scale_; }
    glm::vec2 offset() const { return offset_; }  // window pixels of the canvas's top-left corner
    glm::vec2 toWindow(glm::vec2 canvasPoint) const;
    glm::vec2 toCanvas(glm::vec2 windowPoint) const;
    // A canvas rectangle given by its lower-left corner and size.
    CanvasRect toWindow(glm::vec2 canvasMin, glm::vec2 canvasSize) const;

private:
    glm::vec2 reference_;
    float scale_ = 1.f;
    glm::vec2 offset_{0.f};
};

}  // namespace engine
