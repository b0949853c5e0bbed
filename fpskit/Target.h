#pragma once
// Something the kit's own weapons can kill (the demo's animals, shooting-range targets). The
// bot counts living targets as things to shoot.

#include "engine/core/Component.h"

namespace fpskit {

class Target : public engine::Component {
public:
    float hitPoints = 100.f;
    float removeDelay = 3.f;  // seconds from death until the object is hidden; below 0 never

    bool alive() const { return hitPoints > 0.f; }
    // Takes hit points off; at 0 the target dies: its navigation agent stops and it is hidden later.
    void ApplyDamage(float amount);
};

}  // namespace fpskit
