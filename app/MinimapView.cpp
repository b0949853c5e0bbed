/*
 * Pure geometry for the radar: it keeps no state and gives pixel offsets from a centre that the
 * caller places.
 */
#include "app/MinimapView.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace app {

std::optional<MinimapPoint> minimapPoint(glm::vec3 worldOffset, float yawDegrees, const MinimapViewDef& def) {
    if (!std::isfinite(worldOffset.x) || !std::isfinite(worldOffset.z) || !std::isfinite(yawDegrees))
        return std::nullopt;
    // Written as a negated "greater than" so that NaN is refused along with zero and negative
    // values.
    if (!(def.range > 0.f) || !(def.radius > 0.f)) return std::nullopt;
    // The same forward and right the player walks along.
    const float yaw = glm::radians(yawDegrees);
    const glm::vec2 flat(worldOffset.x, worldOffset.z);
    const float ahead = glm::dot(flat, glm::vec2(std::sin(yaw), std::cos(yaw)));
    const float right = glm::dot(flat, glm::vec2(std::cos(yaw), -std::sin(yaw)));
    MinimapPoint p;
    // With the default view and yaw 0, a marker 30 m ahead lands at (0, -40), since 30 * 80 / 60
    // is 40 and up is negative y.
    p.offset = glm::vec2(right, -ahead) * (def.radius / def.range);
    const float length = glm::length(p.offset);
    // Past the rim the direction is kept and the length cut: 120 m would be 160 pixels and becomes
    // 80.
    if (length > def.radius) {
        p.offset *= def.radius / length;
        p.clamped = true;
    }
    return p;
}

std::vector<glm::vec2> minimapMarkerOutline(services::MinimapShape shape, float radius) {
    switch (shape) {
        case services::MinimapShape::Animal: {
            const float d = radius * 1.3f;  // the same area as the disc, near enough
            return {{0.f, -d}, {d, 0.f}, {0.f, d}, {-d, 0.f}};
        }
        case services::MinimapShape::Pickup: {
            const float h = radius * 0.9f;
            return {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        }
        case services::MinimapShape::Dot: break;
    }
    std::vector<glm::vec2> disc;
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; ++i) {
        // Starts at the top and goes to the right first, which is clockwise with y down.
        const float a = glm::radians(360.f * float(i) / float(kSides));
        disc.emplace_back(radius * std::sin(a), -radius * std::cos(a));
    }
    return disc;
}

std::array<glm::vec2, 4> minimapPlayerArrow(float size) {
    return {glm::vec2(0.f, -size), glm::vec2(0.7f * size, 0.75f * size), glm::vec2(0.f, 0.3f * size),
            glm::vec2(-0.7f * size, 0.75f * size)};
}

}  // namespace app
