#pragma once
// The root of a UI tree, laid out at a reference resolution and scaled to the window.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1280.f, 720.f};  // pixels
    int sortOrder = 0;                             // higher draws on top
};

}  // namespace engine
