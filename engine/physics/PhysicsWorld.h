#pragma once
// Colliders, rigid bodies and queries over Bullet. Queries always see the world as it is now:
// a collider moved, re-layered or switched this frame is found at once in its new state.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsWorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- Colliders. Calls with a stale or empty id log an error and return false. ---

    // Returns none (and logs why) for an invalid shape, layer or body.
    ColliderId addCollider(const ColliderDef& def);
    bool removeCollider(ColliderId id);
    bool isValid(ColliderId id) const;
    // World pose for a free collider; pose relative to its body for an attached one.
    bool setColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation, glm::vec3 scale = glm::vec3(1.0f));
    bool setTrigger(ColliderId id, bool isTrigger);
    bool setLayer(ColliderId id, int layer);
    // A disabled collider is neither found nor collided with.
    bool setEnabled(ColliderId id, bool enabled);
    // Moves a collider onto a body (its pose becomes body-relative) or, with none, off it.
    bool attachCollider(ColliderId id, BodyId body);
    int layer(ColliderId id) const;
    bool isTrigger(ColliderId id) const;
    uint64_t userData(ColliderId id) const;
    BodyId colliderBody(ColliderId id) const;
    size_t colliderCount() const;

    // --- Rigid bodies. ---

    // Returns none (and logs why) for a mass that is not above 0.
    BodyId addBody(const BodyDef& def);
    // Its colliders stay where they are, as free colliders.
    bool removeBody(BodyId id);
    bool isValid(BodyId id) const;
    // A body that stops being kinematic starts falling from where it is, at rest.
    bool setKinematic(BodyId id, bool kinematic);
    bool setUseGravity(BodyId id, bool useGravity);
    bool isKinematic(BodyId id) const;
    // Whether the body takes part in the simulation (a kinematic body of triggers alone does not).
    bool isSimulated(BodyId id) const;
    // Changes whenever a body enters or leaves the simulation, so that callers may keep
    // isSimulated's answers until it moves.
    uint64_t simulationVersion() const;
    bool usesGravity(BodyId id) const;
    bool setBodyPose(BodyId id, glm::vec3 position, glm::quat rotation);
    Pose bodyPose(BodyId id) const;
    glm::vec3 velocity(BodyId id) const;              // m/s
    bool setVelocity(BodyId id, glm::vec3 velocity);  // m/s
    glm::vec3 angularVelocity(BodyId id) const;       // rad/s
    bool setAngularVelocity(BodyId id, glm::vec3 velocity);
    // Forces (N) act over the next step; impulses (N·s) change velocity at once.
    bool addForce(BodyId id, glm::vec3 force);
    bool addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint);
    bool addImpulse(BodyId id, glm::vec3 impulse);
    bool addImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint);
    size_t bodyCount() const;

    // Advances the simulation in fixed substeps; leftover time carries to the next call.
    void step(float dt);

    // --- Queries (bit i of layerMask = layer i). ---

    // Colliders whose shape touches the sphere. Clears `out` and fills it without allocating once
    // it has grown; returns the count.
    size_t overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderHit>& out,
                         bool includeTriggers = true);
    std::vector<ColliderHit> overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask,
                                           bool includeTriggers = true);
    // Closest hit within maxDistance metres. A ray that starts inside a collider does not hit it.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                  bool includeTriggers = true);
    // Every collider along the ray, once each at its nearest hit, sorted by distance.
    size_t raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                      std::vector<RayHit>& out, bool includeTriggers = true);
    std::vector<RayHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                                   bool includeTriggers = true);

    // What the closest-hit rays have done so far, for benchmarks: the broadphase tree nodes they
    // visited and the colliders they tested, which grow with the tree's depth, not its size.
    struct RayWork {
        uint64_t rays = 0;
        uint64_t nodes = 0;
        uint64_t colliders = 0;
    };
    RayWork rayWork() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
