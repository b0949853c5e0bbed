#pragma once
// Where a world position lands on the player's radar: turned with the player's facing so that
// up on the radar is where the player looks, scaled to the radar's size and held inside its rim.

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace app {

struct MinimapViewDef {
    float range = 60.f;   // metres from the player to the rim
    float radius = 80.f;  // pixels from the centre to the rim
};

struct MinimapPoint {
    glm::vec2 offset{0.f};  // pixels from the radar's centre; x to the right, y down (window pixels)
    bool clamped = false;   // farther than the range, so held on the rim
};

// `worldOffset` is the marker's position minus the player's (height ignored); `yawDegrees` as
// PlayerMovement::yaw (0 looks along +Z, positive turns right). Empty when the offset or the yaw is
// not a finite number or the view has no positive range or radius: such a marker is not drawn.
std::optional<MinimapPoint> minimapPoint(glm::vec3 worldOffset, float yawDegrees, const MinimapViewDef& def = {});

}  // namespace app
