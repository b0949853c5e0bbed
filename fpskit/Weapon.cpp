/*
 * Runs a weapon's ammunition, timers and attacks. tick() counts down the cooldown and reload that
 * gate fire() and throwGrenade(), so it has to be called regularly. A gun shot is traced, offered
 * to the game's hook, then applied to what it hit, with ShotFeedback bracketing those steps. A
 * grenade weapon instead spawns a projectile and hands it the blast settings; isGrenade keeps the
 * two paths apart.
 */
#include "fpskit/Weapon.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "fpskit/GrenadeProjectile.h"
#include "fpskit/KitHooks.h"
#include "fpskit/KitQueries.h"
#include "fpskit/ShotFeedback.h"
#include "fpskit/Target.h"
#include "fpskit/WeaponShot.h"

namespace fpskit {

namespace {
// Lifetime of the BulletImpact object made in applyHit; ShotFeedback has its own constant of this
// name, set to 0.7.
constexpr float kImpactSeconds = 0.5f;  // how long an impact marker stays
}

const std::string& Weapon::shownName() const { return displayName.empty() ? object().name() : displayName; }

void Weapon::tick(float dt) {
    if (cooldown_ > 0.f) cooldown_ -= dt;
    if (reloadLeft_ > 0.f) {
        reloadLeft_ -= dt;
        if (reloadLeft_ <= 0.f) {
            reloadLeft_ = 0.f;
            // Worked out when the reload ends, from the counts at that moment: 4 of 15 loaded with
            // 6 in reserve moves min(11, 6) = 6, leaving 10 and 0.
            const int moved = std::min(magazineSize - magazine, ammo);
            if (moved > 0) {
                magazine += moved;
                ammo -= moved;
            }
        }
    }
}

// With fullReserve 0 and magazineSize 15, a reserve of 4 becomes 15. A reserve already above the
// full mark is not cut down.
bool Weapon::restock() {
    // At least a magazine's worth, so a gun that began the level with an empty reserve is of use too.
    const int full = std::max(fullReserve, magazineSize);
    if (isGrenade || ammo >= full) return false;
    ammo = full;
    return true;
}

bool Weapon::startReload() {
    if (isGrenade || reloading() || magazine >= magazineSize || ammo <= 0) return false;
    // Zero would read as not reloading and tick() would never move the rounds, so an instant
    // reload gets a tiny positive time and completes on the next tick with a larger dt.
    reloadLeft_ = reloadSeconds > 0.f ? reloadSeconds : 1e-6f;
    return true;
}

bool Weapon::fire(glm::vec3 origin, glm::vec3 direction, const engine::SceneObject* shooter) {
    if (isGrenade || !haveWeapon || !ready() || magazine <= 0) return false;
    // Rejected before a round is spent, as a zero vector cannot be normalised.
    if (glm::length(direction) < 1e-6f) return false;
    direction = glm::normalize(direction);
    --magazine;
    // Seconds between shots: a fireRate of 4 gives 0.25, and 0 or less means no wait.
    cooldown_ = fireRate > 0.f ? 1.f / fireRate : 0.f;
    WeaponShot shot = traceShot(origin, direction, range, shooter);
    shot.weapon = this;
    // Must come before the hook and applyHit, since either may confirm hits that belong to this
    // round.
    ShotFeedback::beginShot();
    // The game sees every round first (its routing takes the hit); the kit's handling runs
    // afterwards unchanged.
    if (auto& onShot = KitHooks::current().onWeaponShot) onShot(shot);
    if (shot.hit) applyHit(*shot.hit, direction, shot.damageMultiplier());
    ShotFeedback::endShot(origin, shot.hit ? &*shot.hit : nullptr, engine::Time::realtime());
    return true;
}

void Weapon::applyHit(const engine::RaycastHit& hit, glm::vec3 direction, float damageMultiplier) const {
    auto& w = world();
    auto* impact = w.createObject("BulletImpact");
    impact->setPosition(hit.point);
    impact->transform().localRotation = engine::lookRotation(hit.normal);
    w.destroy(impact, kImpactSeconds);
    // Applied at the hit point, so an off-centre hit also turns the body.
    if (hit.rigidbody && impactForce > 0.f) hit.rigidbody->addForceAtPosition(direction * impactForce, hit.point);
    if (!hit.collider) return;
    // The search starts at the collider's object, so a hit on a child part can damage a Target
    // higher up. Damage 25 with a zone multiplier of 2 takes 50.
    if (auto* target = findInParents<Target>(&hit.collider->object())) target->ApplyDamage(damage * damageMultiplier);
}

bool Weapon::throwGrenade(glm::vec3 origin, glm::vec3 forward, engine::SceneObject* thrower) {
    if (!isGrenade || ammo <= 0 || cooldown_ > 0.f) return false;
    --ammo;
    // The stored count drops together with ammo, once the throw is certain to happen.
    if (!grenadeKey.empty()) engine::addToStoredCount(grenadeKey, -1);
    cooldown_ = fireRate > 0.f ? 1.f / fireRate : 0.f;
    auto* g = world().createObject("ThrownGrenade");
    g->setPosition(origin);
    auto* p = g->addComponent<GrenadeProjectile>();
    // A throw needs some heading, so a zero-length view falls back to +Z instead of failing as
    // fire() does.
    const glm::vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    // The lift is added to world up whatever the view: level, 14 forward and 3 up.
    p->velocity = f * throwSpeed + glm::vec3(0, throwLift, 0);
    p->fuseSeconds = fuseSeconds;
    p->radius = blastRadius;
    p->damage = blastDamage;
    p->playerDamageScale = playerDamageScale;
    p->thrower = thrower;
    return true;
}

namespace {
// The cooldown and reload timers are not registered as fields.
const engine::Registration<Weapon> reg("Weapon", [](auto& t) {
    t.field("haveWeapon", &Weapon::haveWeapon)
        .field("displayName", &Weapon::displayName)
        .field("ammo", &Weapon::ammo)
        .field("fullReserve", &Weapon::fullReserve)
        .field("magazineSize", &Weapon::magazineSize)
        .field("magazine", &Weapon::magazine)
        .field("fireRate", &Weapon::fireRate)
        .field("range", &Weapon::range)
        .field("damage", &Weapon::damage)
        .field("impactForce", &Weapon::impactForce)
        .field("reloadSeconds", &Weapon::reloadSeconds)
        .field("hasScope", &Weapon::hasScope)
        .field("zoomFieldOfView", &Weapon::zoomFieldOfView)
        .field("fireSound", &Weapon::fireSound)
        .field("reloadSound", &Weapon::reloadSound)
        .field("isGrenade", &Weapon::isGrenade)
        .field("throwSpeed", &Weapon::throwSpeed)
        .field("throwLift", &Weapon::throwLift)
        .field("fuseSeconds", &Weapon::fuseSeconds)
        .field("blastRadius", &Weapon::blastRadius)
        .field("blastDamage", &Weapon::blastDamage)
        .field("playerDamageScale", &Weapon::playerDamageScale)
        .field("grenadeKey", &Weapon::grenadeKey)
        .op("startReload", &Weapon::startReload);
});
}

}  // namespace fpskit
