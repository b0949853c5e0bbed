#pragma once
// A thrown grenade: flies under gravity, bounces off what it meets, and explodes when its fuse
// runs out. The blast reaches each collider in its sphere that a ray from the centre can see.

#include <deque>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Collider;
}

namespace fpskit {

class GrenadeProjectile : public engine::Component {
public:
    glm::vec3 velocity{0.f};                      // m/s
    float gravity = 9.81f;                        // m/s² downwards
    float bounce = 0.3f;                          // share of speed kept after a bounce
    float fuseSeconds = 2.5f;                     // seconds left until the blast
    float radius = 6.f;                           // metres
    float damage = 100.f;                         // hit points handed to each collider reached
    float playerDamageScale = 0.5f;               // share of damage the player takes
    engine::Handle<engine::SceneObject> thrower;  // its colliders do not stop the flight
    static constexpr const char* kExplosionSound = "grenade_explosion";

    void onFrame() override;

    // Where it has flown, oldest first (a few dozen points): the window draws its arc.
    const std::deque<glm::vec3>& trail() const { return trail_; }

    // The blast at `centre`: the kit's own rules (line of sight, its Targets, the player), then the
    // blast hook, for each collider reached. Returns the colliders reached.
    static std::vector<engine::Collider*> explode(glm::vec3 centre, float radius, float damage,
                                                  float playerDamageScale);
    // Whether nothing solid stands between `centre` and the collider's centre.
    static bool inSight(glm::vec3 centre, engine::Collider& c);

private:
    void detonate();
    bool exploded_ = false;
    std::deque<glm::vec3> trail_;
};

}  // namespace fpskit
