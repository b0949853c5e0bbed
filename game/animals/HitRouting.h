#pragma once
// Routes the kit's weapon hits and grenade blasts to the animals' health components.

#include <vector>

namespace engine {
class Collider;
class SceneObject;
struct RaycastHit;
}  // namespace engine

namespace fpskit {
struct WeaponShot;
}

namespace game {

inline constexpr float kWeaponHitDamage = 25.0f;
inline constexpr int kAnimalLayer = 20;

// Weapon ray hit: by the hit collider's tag, `damage` to the matching health class on the animal
// that was hit (the class's current instance only when the tagged object has none); a hit zone's
// collider counts as its parent's. True when it hurt a living animal.
bool routeWeaponHit(const engine::RaycastHit& hit, float damage = kWeaponHitDamage);
// A round the player fired: its hit routed as above, with the weapon's damage times its hit
// zone's multiplier (a body hit is the plain 25), as the kill shot of an animal it kills; and
// counted in the hunter's record, hit or miss.
void routeWeaponShot(const fpskit::WeaponShot& shot);
// Grenade blast: to every health component on the caught object itself, if it is on the animal layer.
void routeBlast(engine::Collider& collider, float damage);
// The animals still alive in the running world (what the bot hunts): those the level counts, and
// spawn managers' respawning animals that come within 25 m of the player or once no counted one is left.
void collectLivingAnimals(std::vector<engine::SceneObject*>& out);
// Registers both with the kit's hooks, and the level controller with its death hook.
void installKitHooks();

}  // namespace game
