/*
 * Answers scene queries in terms of components. Each query first brings the layers in its mask up
 * to date, then asks the physics world, and turns the user data of its hits back into colliders.
 * Without an active world or its physics system, nothing is found.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

// The active world's physics, with the layers the query looks at brought up to date.
PhysicsSystem* systemForQuery(LayerMask mask) {
    World* w = World::active();
    PhysicsSystem* sys = w ? w->findSystem<PhysicsSystem>() : nullptr;
    // Pushes only layers not yet pushed since the step, so an object moved between two queries of
    // one frame can be found at its old pose until syncTransforms.
    if (sys) sys->syncForQuery(mask.bits);
    return sys;
}

bool toHit(const PhysicsSystem& sys, const RayHit& in, RaycastHit& out) {
    // The user data packs a handle's index and generation; a hit that no longer names a registered
    // collider is dropped.
    Collider* c = sys.colliderOf(in.userData);
    if (!c) return false;
    out.collider = c;
    out.point = in.point;
    out.normal = in.normal;
    out.distance = in.distance;
    out.rigidbody = c->attachedRigidbody();
    return true;
}

}  // namespace

int Physics::overlapSphere(glm::vec3 centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                           bool includeTriggers) {
    out.clear();
    PhysicsSystem* sys = systemForQuery(mask);
    if (!sys) return 0;
    static thread_local std::vector<ColliderHit> hits;
    sys->physics().overlapSphere(centre, radius, mask.bits, hits, includeTriggers);
    for (const ColliderHit& h : hits)
        if (Collider* c = sys->colliderOf(h.userData)) out.push_back(c);
    return static_cast<int>(out.size());
}

std::optional<RaycastHit> Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                                           bool includeTriggers) {
    PhysicsSystem* sys = systemForQuery(mask);
    if (!sys) return std::nullopt;
    const auto hit = sys->physics().raycast(origin, direction, maxDistance, mask.bits, includeTriggers);
    RaycastHit out;
    // When the closest hit has no live collider the result is a miss; nothing farther is tried.
    if (!hit || !toHit(*sys, *hit, out)) return std::nullopt;
    return out;
}

void Physics::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                         std::vector<RaycastHit>& out, bool includeTriggers) {
    out.clear();
    PhysicsSystem* sys = systemForQuery(mask);
    if (!sys) return;
    static thread_local std::vector<RayHit> hits;
    sys->physics().raycastAll(origin, direction, maxDistance, mask.bits, hits, includeTriggers);
    for (const RayHit& h : hits) {
        RaycastHit r;
        if (toHit(*sys, h, r)) out.push_back(r);
    }
}

void Physics::syncTransforms() {
    World* w = World::active();
    // Goes over all bodies and colliders, whatever layers the queries have already pushed.
    if (auto* sys = w ? w->findSystem<PhysicsSystem>() : nullptr) sys->sync();
}

}  // namespace engine
