#pragma once
// The viewpoint the window draws from. It looks along its object's forward (+Z), +X to the right.

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"

namespace engine {

class World;

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // degrees, vertical
    float nearClip = 0.1f;     // metres
    float farClip = 1000.f;    // metres
    int depth = 0;             // the highest-depth active camera draws

    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;  // aspect = width / height
    glm::mat4 projection(float aspect, float fieldOfViewDegrees) const;

    // The camera that draws: the active, enabled one with the highest depth (first on a tie).
    static Camera* current(const World& world);
};

}  // namespace engine
