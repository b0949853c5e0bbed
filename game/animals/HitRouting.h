#pragma once
// Routes the kit's weapon hits and grenade blasts to the animals' health components.

#include <vector>

namespace engine {
class Collider;
class SceneObject;
struct RaycastHit;
}  // namespace engine

namespace game {

inline constexpr float kWeaponHitDamage = 25.0f;
inline constexpr int kAnimalLayer = 20;

// Weapon ray hit: by the hit collider's tag, to the matching health class on the animal that was hit
// (the class's current instance only when the tagged object has none).
void routeWeaponHit(const engine::RaycastHit& hit);
// Grenade blast: to every health component on the caught object itself, if it is on the animal layer.
void routeBlast(engine::Collider& collider, float damage);
// The animals still alive in the running world (what the bot hunts): those the level counts, and
// spawn managers' respawning animals that come within 25 m of the player or once no counted one is left.
void collectLivingAnimals(std::vector<engine::SceneObject*>& out);
// Registers both with the kit's hooks, and the level controller with its death hook.
void installKitHooks();

}  // namespace game
