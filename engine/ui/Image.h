#pragma once
// A UI picture: a named sprite drawn in a colour, optionally filled only in part.

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Icon.h"

namespace engine {

class Image : public Component {
public:
    enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial = 2 };
    std::string sprite;      // sprite name; empty draws a plain rectangle
    Icon icon = Icon::None;  // what the renderer draws; None: a rounded rectangle
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    bool filled = false;     // draw only fillAmount of the picture
    float fillAmount = 1.f;  // 0 to 1
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: from the left or bottom edge
};

}  // namespace engine
