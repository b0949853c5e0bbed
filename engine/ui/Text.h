#pragma once
// A UI text.

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Text : public Component {
public:
    std::string text;
    float fontSize = 24.f;  // pixels
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    int alignment = 1;  // 0 left, 1 centre, 2 right
};

}  // namespace engine
