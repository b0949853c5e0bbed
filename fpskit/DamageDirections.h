#pragma once
// Where the player was hurt from: one entry per attacker, renewed while it bites and fading out a
// second after its last bite. The HUD turns each into a mark round the crosshair that points at the
// attacker, relative to where the player looks now, so the mark follows a turn of the head.

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"

namespace engine {
class SceneObject;
}

namespace fpskit {

struct DamageMark {
    float bearing = 0.f;   // degrees from straight ahead, clockwise seen from above: 90 right, -90 left, ±180 behind
    float strength = 0.f;  // 1 just hurt .. 0 gone
};

class DamageDirections {
public:
    static constexpr double kFadeSeconds = 1.0;  // after the last bite
    static constexpr size_t kMaxAttackers = 8;   // the oldest gives way beyond this

    // `source` hurt the player at `now` (unscaled seconds).
    void note(engine::SceneObject& source, double now);
    // A mark per attacker that hurt the player within the last second; an attacker that is gone
    // points where it bit from last. `yawDegrees` as PlayerMovement::yaw.
    std::vector<DamageMark> marks(glm::vec3 playerPosition, float yawDegrees, double now) const;
    void clear() { attackers_.clear(); }

    // The direction of `offset` (from the player, height ignored) seen from a player facing
    // `yawDegrees`; empty when it has no horizontal length or is not a finite number.
    static std::optional<float> bearing(glm::vec3 offset, float yawDegrees);

private:
    struct Attacker {
        engine::Handle<engine::SceneObject> object;
        glm::vec3 lastPosition{0.f};
        double at = 0.0;
    };
    std::vector<Attacker> attackers_;
};

}  // namespace fpskit
