#pragma once
// The only way animals hurt the player: every frame while its object is shown, anything of the
// chosen layers within a small sphere takes `damage` off the player's hit points. It sits on the
// attack-point object, which the controller shows only while an attack can hit. Nothing is taken
// once the level has ended or the player is already down.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "game/animals/AnimalFamily.h"

namespace engine {
class Collider;
}

namespace game {

template <Species S, int N>
class AnimalGiveDamage : public engine::Component {
public:
    // Hit points per sixtieth of a second of game time in reach (2.0 is 120 a second), so that the
    // frame rate does not decide how fast a player dies and nothing is taken while time stands still.
    float damage = 2.0f;
    float radius = 1.0f;  // units
    engine::LayerMask layermask;

    void onFrame() override;

private:
    std::vector<engine::Collider*> found_;
};

}  // namespace game
