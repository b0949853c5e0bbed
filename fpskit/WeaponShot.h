#pragma once
// One round as the game's hook sees it: where it left from and went, what it met first and the
// hit zone it passed through on that body.

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/physics/Physics.h"

namespace engine {
class SceneObject;
}

namespace fpskit {

class HitZone;
class Weapon;

struct WeaponShot {
    glm::vec3 origin{0.f};                  // metres, world: where the round left (the eye)
    glm::vec3 direction{0.f, 0.f, 1.f};     // unit
    std::optional<engine::RaycastHit> hit;  // the first collider it met; none for a miss
    HitZone* zone = nullptr;                // the hit zone it went through on the body it hit, or null
    const Weapon* weapon = nullptr;         // the gun that fired it, or null
    std::uint64_t frame = 0;                // the frame it was fired in

    // Times the weapon's damage this round deals: its zone's multiplier, 1 without one.
    float damageMultiplier() const;
};

// Casts a round over `range` metres: the first collider not below `shooter` (triggers included),
// and, on a rigid body, the first of its hit zones the ray meets before anything else comes in
// the way (the zone itself when the round met it first).
WeaponShot traceShot(glm::vec3 origin, glm::vec3 direction, float range, const engine::SceneObject* shooter);

}  // namespace fpskit
