#pragma once
// A part of a body where a round counts for more (an animal's head or heart): the collider on the
// same object marks it out. A round that enters the body and passes through the zone before it
// leaves the body is a hit on the zone (`traceShot`); its damage is the weapon's times `multiplier`.
// Zones belong to the rigid body their collider is attached to.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace fpskit {

class HitZone : public engine::Component {
public:
    std::string zone;        // what the game calls it ("head"); reports name it
    float multiplier = 1.f;  // times the weapon's damage for a hit here

    // The collider that marks the zone out (on this object), or null.
    engine::Collider* collider() const;
};

}  // namespace fpskit
