#pragma once
// A resupply point of the level: the player who comes within reach gets the reserve of every gun
// they own filled up again, as often as they come back, so that no level leaves a player with
// animals still to kill and nothing to shoot them with.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace fpskit {

class AmmoCrate : public engine::Component {
public:
    float reach = 2.5f;  // metres from the crate to the player's feet
    // What the HUD says when every gun is empty; a scene says where its crate stands.
    std::string message = "Out of ammunition: restock at the ammo crate";

    void onFrame() override;

    // The active crate nearest to `from`, or null when the world has none.
    static AmmoCrate* nearest(const engine::World& world, glm::vec3 from);
};

}  // namespace fpskit
