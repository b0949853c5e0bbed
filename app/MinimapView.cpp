#include "app/MinimapView.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace app {

std::optional<MinimapPoint> minimapPoint(glm::vec3 worldOffset, float yawDegrees, const MinimapViewDef& def) {
    if (!std::isfinite(worldOffset.x) || !std::isfinite(worldOffset.z) || !std::isfinite(yawDegrees))
        return std::nullopt;
    if (!(def.range > 0.f) || !(def.radius > 0.f)) return std::nullopt;
    // The same forward and right the player walks along.
    const float yaw = glm::radians(yawDegrees);
    const glm::vec2 flat(worldOffset.x, worldOffset.z);
    const float ahead = glm::dot(flat, glm::vec2(std::sin(yaw), std::cos(yaw)));
    const float right = glm::dot(flat, glm::vec2(std::cos(yaw), -std::sin(yaw)));
    MinimapPoint p;
    p.offset = glm::vec2(right, -ahead) * (def.radius / def.range);
    const float length = glm::length(p.offset);
    if (length > def.radius) {
        p.offset *= def.radius / length;
        p.clamped = true;
    }
    return p;
}

}  // namespace app
