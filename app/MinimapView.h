#pragma once
// Where a world position lands on the player's radar: turned with the player's facing so that
// up on the radar is where the player looks, scaled to the radar's size and held inside its rim.

#include <array>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "services/minimap/MinimapMarker.h"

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

// A marker's outline about its centre (window pixels, y down; convex, clockwise), about as large
// as a disc of `radius`: a diamond for an animal, a square for a pick-up, a disc otherwise.
std::vector<glm::vec2> minimapMarkerOutline(services::MinimapShape shape, float radius);

// The player's mark at the centre: an arrowhead pointing up, where they look, `size` pixels from
// the centre to its tip, with a notch in its back so it reads as an arrow beside the markers.
// Clockwise from the tip: tip, right wing, notch, left wing.
std::array<glm::vec2, 4> minimapPlayerArrow(float size);

}  // namespace app
