#pragma once
// One of the player's weapons (pistol, assault rifle, submachine gun, sniper rifle, grenade):
// have-flag, ammunition, magazine, fire rate and reload. Guns fire a ray from the camera; the
// grenade weapon throws a GrenadeProjectile. PlayerWeapons drives it.

#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
struct RaycastHit;
}

namespace fpskit {

class Weapon : public engine::Component {
public:
    bool haveWeapon = false;  // the player may select it
    std::string displayName;  // what the HUD calls it; empty: the object's name
    int ammo = 60;            // rounds in reserve; for the grenade, grenades held
    int fullReserve =
        -1;  // rounds an ammo crate fills the reserve up to (at least a magazine); below 0: the reserve at the start
    int magazineSize = 15;         // rounds
    int magazine = 15;             // rounds loaded
    float fireRate = 4.f;          // shots per second
    float range = 120.f;           // metres
    float damage = 25.f;           // hit points per hit on the kit's own targets
    float impactForce = 400.f;     // newtons on a hit rigid body, for one step
    float reloadSeconds = 1.5f;    // seconds
    bool hasScope = false;         // zoom shows the scope view
    float zoomFieldOfView = 40.f;  // degrees while zoomed
    std::string fireSound = "pistol_shot";
    std::string reloadSound = "reload";
    // Grenade weapon: ammo counts grenades and each use throws one.
    bool isGrenade = false;
    float throwSpeed = 14.f;         // m/s along the view, plus a lift
    float throwLift = 3.f;           // m/s upwards
    float fuseSeconds = 2.5f;        // seconds from the throw to the blast
    float blastRadius = 6.f;         // metres
    float blastDamage = 100.f;       // hit points handed to each collider the blast reaches
    float playerDamageScale = 0.5f;  // share of blastDamage the player takes in the blast
    // The stored count of grenades each throw takes one from; the game names the key. Empty: none.
    std::string grenadeKey;

    // The name the HUD shows: displayName, else the object's name.
    const std::string& shownName() const;
    bool reloading() const { return reloadLeft_ > 0.f; }
    // Neither a round loaded nor one in reserve (a gun only).
    bool outOfRounds() const { return !isGrenade && magazine <= 0 && ammo <= 0; }
    // Fills the reserve up to fullReserve, or a magazine's worth when that is more (an ammo crate);
    // false when it was full already.
    bool restock();
    bool ready() const { return cooldown_ <= 0.f && !reloading(); }
    // Advances the fire cooldown and a running reload by `dt` scaled seconds.
    void tick(float dt);
    // Starts a reload when the magazine has room and rounds are in reserve.
    bool startReload();
    // One shot along a ray (a gun with a loaded round, ready). Runs the weapon-shot hook, then the
    // kit's handling of the hit. Returns whether a round was fired.
    bool fire(glm::vec3 origin, glm::vec3 direction, const engine::SceneObject* shooter);
    // The kit's own handling of a ray hit: impact effect, force on a rigid body, damage (times the
    // hit zone's multiplier) to a Target.
    void applyHit(const engine::RaycastHit& hit, glm::vec3 direction, float damageMultiplier = 1.f) const;
    // Throws one grenade (grenade weapon with ammo, ready) and takes one from the stored count.
    bool throwGrenade(glm::vec3 origin, glm::vec3 forward, engine::SceneObject* thrower);

private:
    float cooldown_ = 0.f;
    float reloadLeft_ = 0.f;
};

}  // namespace fpskit
