#pragma once
// Point queries on the active world's navigation mesh.

#include <glm/vec3.hpp>

namespace engine {

class NavMesh;

struct NavHit {
    bool found = false;
    glm::vec3 point{0.f};  // on the mesh when found, else the queried point
};

class NavMeshQuery {
public:
    // The closest mesh point (any area) within maxDistance metres, measured in 3D.
    static NavHit samplePosition(glm::vec3 point, float maxDistance);
    // The same on a given mesh; not found without one.
    static NavHit samplePosition(const NavMesh* mesh, glm::vec3 point, float maxDistance);
};

}  // namespace engine
