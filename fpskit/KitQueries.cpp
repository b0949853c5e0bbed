/*
 * Answers where rays and colliders meet in the scene tree, walking up the parents to tell whose
 * collider was hit.
 */
#include "fpskit/KitQueries.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace fpskit {

bool isUnder(const engine::SceneObject* o, const engine::SceneObject* root) {
    if (!root) return false;
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

std::optional<engine::RaycastHit> raycastIgnoring(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                  const engine::SceneObject* ignore) {
    // Trigger colliders are hit too: a living animal's body is a trigger until it dies.
    if (!ignore) return engine::Physics::raycast(origin, direction, maxDistance, engine::LayerMask{0xFFFFFFFFu}, true);
    // The buffer is kept between calls to save allocations, one per thread; the hit is returned as
    // a copy.
    static thread_local std::vector<engine::RaycastHit> hits;
    engine::Physics::raycastAll(origin, direction, maxDistance, engine::LayerMask{0xFFFFFFFFu}, hits, true);
    // The first hit that passes is returned, so the closest-hit promise rests on raycastAll
    // listing hits by distance.
    for (const auto& h : hits)
        if (h.collider && !isUnder(&h.collider->object(), ignore)) return h;
    return std::nullopt;
}

glm::vec3 colliderCentre(const engine::Collider& c) {
    const auto& o = c.object();
    // Scaled, then rotated, then moved.
    return o.position() + o.rotation() * (c.center * o.lossyScale());
}

}  // namespace fpskit
