#pragma once
// A dropped gun lying in the level, waiting to be picked up.

#include <string>

#include "engine/core/Component.h"

namespace fpskit {

class WeaponPickup : public engine::Component {
public:
    std::string weapon;  // name of the player's weapon object it stands for ("Pistol", "Sniper", ...)
    int ammo = 0;        // rounds in reserve it gives back
    int magazine = 0;    // rounds loaded it gives back
};

}  // namespace fpskit
