#pragma once
// A flat 2D picture with a tint, for 2D scenery and effects. On a canvas element it is drawn like
// an Image (under any Image of the same element).

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Icon.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;      // sprite name; empty draws a plain rectangle
    Icon icon = Icon::None;  // what the renderer draws; None: a rounded rectangle
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
};

}  // namespace engine
