#pragma once
// A directional light (the sun): it shines along its object's forward. Without one, the renderer
// uses a default afternoon sun.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class World;

class Light : public Component {
public:
    glm::vec3 color{1.f, 0.96f, 0.88f};
    float intensity = 1.f;
    float ambient = 0.35f;  // share of light that reaches faces turned away

    static Light* current(const World& world);  // the first active, enabled light
};

}  // namespace engine
