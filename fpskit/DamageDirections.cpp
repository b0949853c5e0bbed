/*
 * Remembers who hurt the player and turns that into marks relative to the view. `note` renews or
 * adds an entry with the attacker's position and the time; `marks` leaves the list as it is and
 * works out age and bearing at each call, so both must be given times from the same clock.
 */
#include "fpskit/DamageDirections.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/SceneObject.h"

namespace fpskit {

void DamageDirections::note(engine::SceneObject& source, double now) {
    // Faded entries go first, so that they do not take up a slot that counts towards
    // kMaxAttackers.
    std::erase_if(attackers_, [now](const Attacker& a) { return now - a.at >= kFadeSeconds; });
    const engine::Handle<engine::SceneObject> handle(&source);
    auto it = std::find_if(attackers_.begin(), attackers_.end(), [&](const Attacker& a) { return a.object == handle; });
    if (it == attackers_.end()) {
        if (attackers_.size() >= kMaxAttackers) attackers_.erase(attackers_.begin());  // the oldest, in bite order
        attackers_.push_back({handle});
        it = attackers_.end() - 1;
    }
    it->lastPosition = source.position();
    it->at = now;
}

std::vector<DamageMark> DamageDirections::marks(glm::vec3 playerPosition, float yawDegrees, double now) const {
    std::vector<DamageMark> out;
    for (const Attacker& a : attackers_) {
        const double age = now - a.at;
        if (age < 0.0 || age >= kFadeSeconds) continue;
        const engine::SceneObject* o = a.object.get();
        const auto b = bearing((o ? o->position() : a.lastPosition) - playerPosition, yawDegrees);
        if (!b) continue;
        // A bite a quarter of a second ago gives a strength of 0.75.
        out.push_back({*b, float(1.0 - age / kFadeSeconds)});
    }
    return out;
}

std::optional<float> DamageDirections::bearing(glm::vec3 offset, float yawDegrees) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.z) || !std::isfinite(yawDegrees)) return std::nullopt;
    const glm::vec2 flat(offset.x, offset.z);
    if (glm::dot(flat, flat) < 1e-8f) return std::nullopt;
    // The same forward and right the player walks along.
    const float yaw = glm::radians(yawDegrees);
    // Yaw 0 looks along +z and yaw 90 along +x. An offset of (1, 0, 0) at yaw 0 has ahead 0 and
    // right 1, so 90 degrees; at yaw 90 it has ahead 1 and right 0, so 0 degrees.
    const float ahead = glm::dot(flat, glm::vec2(std::sin(yaw), std::cos(yaw)));
    const float right = glm::dot(flat, glm::vec2(std::cos(yaw), -std::sin(yaw)));
    return glm::degrees(std::atan2(right, ahead));
}

}  // namespace fpskit
