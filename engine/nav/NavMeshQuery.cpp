/*
 * Answers nearest-point queries; a missing world or system becomes a null mesh, which the overload
 * taking a mesh reports as a miss.
 */
#include "engine/nav/NavMeshQuery.h"

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"

namespace engine {

NavHit NavMeshQuery::samplePosition(glm::vec3 point, float maxDistance) {
    World* w = World::active();
    NavSystem* sys = w ? w->findSystem<NavSystem>() : nullptr;
    return samplePosition(sys ? sys->mesh() : nullptr, point, maxDistance);
}

NavHit NavMeshQuery::samplePosition(const NavMesh* mesh, glm::vec3 point, float maxDistance) {
    if (!mesh) return {false, point};
    const NearestPoint p = mesh->nearestPoint(point, maxDistance);
    // A miss returns the caller's own point, whatever nearestPoint left in p.point.
    return {p.found, p.found ? p.point : point};
}

}  // namespace engine
