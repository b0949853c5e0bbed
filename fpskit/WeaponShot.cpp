#include "fpskit/WeaponShot.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "fpskit/HitZone.h"
#include "fpskit/KitQueries.h"

namespace fpskit {

float WeaponShot::damageMultiplier() const { return zone ? zone->multiplier : 1.f; }

WeaponShot traceShot(glm::vec3 origin, glm::vec3 direction, float range, const engine::SceneObject* shooter) {
    WeaponShot shot;
    shot.origin = origin;
    shot.direction = direction;
    shot.frame = engine::Time::frameCount();
    static thread_local std::vector<engine::RaycastHit> hits;
    engine::Physics::raycastAll(origin, direction, range, engine::LayerMask{0xFFFFFFFFu}, hits, true);
    size_t i = 0;
    while (i < hits.size() && (!hits[i].collider || isUnder(&hits[i].collider->object(), shooter))) ++i;
    if (i == hits.size()) return shot;
    shot.hit = hits[i];
    // Zones lie inside (or on) the body: the round passes through them after entering it, and a
    // collider of anything else met before them stopped it.
    const engine::Rigidbody* body = hits[i].rigidbody;
    for (size_t j = i; j < hits.size(); ++j) {
        const auto& h = hits[j];
        if (!h.collider || (j > i && (!body || h.rigidbody != body))) break;
        if (auto* zone = h.collider->object().getComponent<HitZone>(); zone && zone->isActiveAndEnabled()) {
            shot.zone = zone;
            break;
        }
    }
    return shot;
}

}  // namespace fpskit
