#pragma once
// A rigid body for its object's colliders (those on the object and its children). A dynamic body
// drives the object's transform after each physics step; a kinematic one follows the object.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;

class Rigidbody : public Component {
public:
    float mass = 1.f;  // kg, above 0
    bool isKinematic = false;
    bool useGravity = true;

    // Apply at once; a body that stops being kinematic falls from where it is, at rest.
    void setKinematic(bool kinematic);
    void setUseGravity(bool gravity);
    glm::vec3 velocity() const;  // m/s
    void setVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;  // rad/s
    void setAngularVelocity(glm::vec3 velocity);
    // Forces (N) act over the next step; impulses (N·s) change the velocity at once.
    void addForce(glm::vec3 force);
    void addForceAtPosition(glm::vec3 force, glm::vec3 point);
    void addImpulse(glm::vec3 impulse);
    // The body in the physics world; none while not in the world.
    BodyId physicsId() const { return id_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    BodyId ensureBody();

    BodyId id_{};
    float builtMass_ = 0.f;
    bool appliedKinematic_ = false;
    bool appliedGravity_ = true;
    glm::vec3 writtenPosition_{0.f};  // the pose the last step wrote to the object
    glm::quat writtenRotation_{1.f, 0.f, 0.f, 0.f};
    bool registered_ = false;
    bool built_ = false;        // creation was tried with builtMass_ (a bad mass is not retried)
    uint32_t index_ = 0;        // in the system's body list
    bool queryOnly_ = false;    // only queries see it, as the step sync found (read by that sync only)
    uint64_t syncedRound_ = 0;  // the last query sync that pushed it
    // Whether the world simulates it, as known at the world's simulationVersion() given here.
    bool simulated_ = false;
    uint64_t simulatedVersion_ = UINT64_MAX;
};

}  // namespace engine
