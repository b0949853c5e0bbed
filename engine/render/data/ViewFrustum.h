#pragma once
// The six planes of a camera's view volume, taken from its view-projection matrix (OpenGL clip
// space, -w..w on every axis), for leaving out of a frame what cannot be on screen.

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class ViewFrustum {
public:
    explicit ViewFrustum(const glm::mat4& viewProjection);
    // Whether any of the sphere may be inside (true also for some just outside a corner).
    bool mayShow(glm::vec3 centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;  // xyz inward normal (unit), w distance
};

}  // namespace engine
