/*
 * Moves the grenade one straight step per frame, with a ray cast ahead of it to find bounces, and
 * counts down the fuse. When that runs out, `detonate` leaves the sound and the visual feedback
 * behind, hands the blast to `explode` and destroys the grenade. `explode` collects the colliders
 * in the sphere, drops those that `inSight` finds covered, and applies damage, push and the game's
 * hook to the rest. It is static and takes all its figures as arguments, so a blast needs no
 * grenade.
 */
#include "fpskit/GrenadeProjectile.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "fpskit/KitHooks.h"
#include "fpskit/KitQueries.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/ShotFeedback.h"
#include "fpskit/Target.h"

namespace fpskit {

namespace {
constexpr float kSkin = 0.05f;         // metres kept off a surface after a bounce
constexpr float kBlastForce = 2000.f;  // newtons at the centre, for one step
constexpr double kBangSeconds = 3.0;   // the explosion sound's object lives this long
// One point is added per frame of flight, so the trail covers the last 48 of them.
constexpr size_t kTrailPoints = 48;
}  // namespace

void GrenadeProjectile::onFrame() {
    if (exploded_) return;
    const float dt = engine::Time::delta();
    // While time stands still nothing moves, and no duplicate points pile up in the trail.
    if (dt <= 0.f) return;
    velocity.y -= gravity * dt;
    const glm::vec3 from = object().position();
    trail_.push_back(from);
    if (trail_.size() > kTrailPoints) trail_.pop_front();
    const glm::vec3 step = velocity * dt;
    const float len = glm::length(step);
    if (len > 1e-6f) {
        // The ray reaches kSkin past the step, so the grenade also bounces when it would end up
        // closer than that to a surface. The part of the step left after a bounce is dropped.
        if (auto hit = raycastIgnoring(from, step / len, len + kSkin, thrower.get())) {
            object().setPosition(hit->point + hit->normal * kSkin);
            // The speed along the surface shrinks too: (4, -10, 0) on flat ground with a bounce of
            // 0.3 becomes (1.2, 3, 0).
            velocity = glm::reflect(velocity, hit->normal) * bounce;
        } else {
            object().setPosition(from + step);
        }
    }
    fuseSeconds -= dt;
    if (fuseSeconds <= 0.f) detonate();
}

void GrenadeProjectile::detonate() {
    // Set first, so that `onFrame` does nothing if it runs again before the object is gone.
    exploded_ = true;
    const glm::vec3 at = object().position();
    // The sound gets an object of its own because the grenade is destroyed below.
    auto* bang = world().createObject("GrenadeExplosion");
    bang->setPosition(at);
    bang->addComponent<engine::AudioSource>()->playOneShot(kExplosionSound);
    world().destroy(bang, kBangSeconds);
    ShotFeedback::blast(at, radius, engine::Time::realtime());
    explode(at, radius, damage, playerDamageScale);
    world().destroy(&object());
}

bool GrenadeProjectile::inSight(glm::vec3 centre, engine::Collider& c) {
    const glm::vec3 to = colliderCentre(c);
    const glm::vec3 d = to - centre;
    const float dist = glm::length(d);
    // At the centre itself there is no direction to cast a ray in.
    if (dist < 1e-4f) return true;
    // This ray passes through triggers, so a trigger collider is in sight when nothing solid is
    // met on the way to its centre.
    auto hit = engine::Physics::raycast(centre, d / dist, dist, engine::LayerMask{0xFFFFFFFFu}, false);
    if (!hit || !hit->collider) return true;
    if (hit->collider == &c || &hit->collider->object() == &c.object()) return true;
    // Another collider of the same body is no cover either.
    if (hit->rigidbody && hit->rigidbody == c.attachedRigidbody()) return true;
    // A surface less than a millimetre short of the collider's centre does not count as cover:
    // with the centre 3 m away, a hit at 2.9995 m still leaves it in sight.
    return hit->distance >= dist - 1e-3f;
}

std::vector<engine::Collider*> GrenadeProjectile::explode(glm::vec3 centre, float radius, float damage,
                                                          float playerDamageScale) {
    std::vector<engine::Collider*> found;
    // Triggers count: a living animal's body is one. Only solid colliders give cover (inSight).
    engine::Physics::overlapSphere(centre, radius, engine::LayerMask{0xFFFFFFFFu}, found, true);
    // Handles, because the rules and hooks below may hide or destroy what they touch.
    std::vector<engine::Handle<engine::Collider>> caught;
    for (auto* c : found)
        if (c && inSight(centre, *c)) caught.emplace_back(c);

    std::vector<engine::Collider*> reached;
    std::vector<const engine::Component*> hurt;  // each player, target and body once per blast
    // False for null as well as for a repeat, so the callers below can look up, test and use a
    // pointer in one go. A body with three colliders in the blast is damaged and pushed once, for
    // the first of them.
    auto once = [&hurt](const engine::Component* c) {
        if (!c || std::find(hurt.begin(), hurt.end(), c) != hurt.end()) return false;
        hurt.push_back(c);
        return true;
    };
    for (auto& h : caught) {
        engine::Collider* c = h.get();
        if (!c) continue;
        reached.push_back(c);
        if (auto* player = findInParents<PlayerCharacter>(&c->object()); once(player))
            player->takeDamage(damage * playerDamageScale);
        if (auto* target = findInParents<Target>(&c->object()); once(target)) target->ApplyDamage(damage);
        if (auto* body = c->attachedRigidbody(); once(body)) {
            const glm::vec3 d = colliderCentre(*c) - centre;
            const float dist = glm::length(d);
            const glm::vec3 dir = dist > 1e-4f ? d / dist : glm::vec3(0, 1, 0);
            // The push falls off evenly with distance, unlike the damage: with a radius of 6, a
            // collider 3 m away gets half the force, 1000 newtons. One right at the centre is
            // pushed straight up.
            body->addForceAtPosition(dir * kBlastForce * (1.f - std::min(dist / radius, 1.f)), colliderCentre(*c));
        }
        // Called per collider, not once per body, and with the full damage. The handle is asked
        // again because the damage above may have removed the collider.
        if (auto& onBlast = KitHooks::current().onBlast) {
            if (engine::Collider* still = h.get()) onBlast(*still, damage);
        }
    }
    engine::Log::info(fmt::format("Grenade blast at ({:.1f}, {:.1f}, {:.1f}) reached {} collider(s)", centre.x,
                                  centre.y, centre.z, reached.size()));
    return reached;
}

namespace {
const engine::Registration<GrenadeProjectile> reg("GrenadeProjectile", [](auto& t) {
    t.field("velocity", &GrenadeProjectile::velocity)
        .field("gravity", &GrenadeProjectile::gravity)
        .field("bounce", &GrenadeProjectile::bounce)
        .field("fuseSeconds", &GrenadeProjectile::fuseSeconds)
        .field("radius", &GrenadeProjectile::radius)
        .field("damage", &GrenadeProjectile::damage)
        .field("playerDamageScale", &GrenadeProjectile::playerDamageScale)
        .field("thrower", &GrenadeProjectile::thrower);
});
}

}  // namespace fpskit
