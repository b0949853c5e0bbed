#pragma once
// Position, rotation and scale of a scene object relative to its parent.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Transform {
    glm::vec3 localPosition{0.f};
    glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale{1.f};

    glm::mat4 localMatrix() const;
};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), as level designers
// expect from an editor.
glm::quat eulerDegrees(glm::vec3 degrees);
glm::vec3 toEulerDegrees(const glm::quat& q);
// Rotation that looks along `forward` (+Z is forward, +Y is up). A zero vector gives identity.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0.f, 1.f, 0.f});

}  // namespace engine
