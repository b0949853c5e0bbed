#pragma once
// Point queries on the active world's navigation mesh.

#include <glm/vec3.hpp>

namespace engine {

struct NavHit {
    bool found = false;
    glm::vec3 point{0.f};  // on the mesh when found, else the queried point
};

class NavMeshQuery {
public:
    // The closest mesh point (any area) within maxDistance metres, measured in 3D.
    static NavHit samplePosition(glm::vec3 point, float maxDistance);
};

}  // namespace engine
