#pragma once
// First-person movement from the input actions: walk, run, crouch, jump and gravity; follows the
// ground (terrain or anything solid below) and is stopped by obstacles; looks with yaw on the
// body and pitch on the camera, within limits.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Value.h"

#include <glm/gtc/quaternion.hpp>

namespace fpskit {

class PlayerMovement : public engine::Component {
public:
    float walkSpeed = 4.f;                    // m/s
    float runSpeed = 7.f;                     // m/s
    float crouchSpeed = 2.f;                  // m/s
    float jumpSpeed = 5.f;                    // m/s upwards at take-off
    float gravity = 20.f;                     // m/s² downwards
    float radius = 0.4f;                      // metres kept between the body and an obstacle
    float stepHeight = 0.45f;                 // metres of rise walked over without a jump
    float eyeHeight = 1.6f;                   // metres above the feet, standing
    float crouchEyeHeight = 1.0f;             // metres above the feet, crouching
    float minPitch = -80.f;                   // degrees, looking down
    float maxPitch = 80.f;                    // degrees, looking up
    engine::Handle<engine::SceneObject> eye;  // the camera object; a child named "Camera" when unset
    // Layers whose solid colliders neither stop nor carry the player (the bodies of dead animals,
    // which would otherwise wall a player in).
    engine::LayerMask walkThroughLayers;

    void onStart() override;
    void onFrame() override;

    float yaw() const { return yaw_; }      // degrees, 0 looks along +Z, positive turns right
    float pitch() const { return pitch_; }  // degrees, positive looks up
    bool grounded() const { return grounded_; }
    bool crouching() const { return crouching_; }
    // The eye object, or the body when there is none.
    engine::SceneObject& eyeObject() const;
    // Height of the solid ground below a point, searching down from `top`; none without ground.
    bool groundBelow(glm::vec3 top, float& height) const;

private:
    glm::vec3 blockedMove(glm::vec3 from, glm::vec3 delta) const;
    engine::LayerMask solidLayers() const { return engine::LayerMask{~walkThroughLayers.bits}; }
    void applyLook();

    glm::quat appliedRotation_{1.f, 0.f, 0.f, 0.f};  // the body's rotation as this component last set it
    float yaw_ = 0.f;
    float pitch_ = 0.f;
    float verticalSpeed_ = 0.f;
    bool grounded_ = false;
    bool crouching_ = false;
};

}  // namespace fpskit
