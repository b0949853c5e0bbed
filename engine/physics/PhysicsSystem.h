#pragma once
// The world's physics: owns the PhysicsWorld and keeps it in step with the colliders and bodies
// of the scene. beforeFrame pushes moved objects, steps by the scaled frame time, and writes
// dynamic bodies back to their objects.

#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsSystem : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void beforeFrame(World& world) override;
    int order() const override { return -20; }  // before navigation and the rest

    PhysicsWorld& physics() { return physics_; }
    // Creates what was added, rebuilds what changed and pushes every moved pose now.
    void sync();
    // The same before a simulation step, leaving out bodies that only queries see (kinematic
    // bodies of triggers alone): their poses are pushed at the frame's first query.
    void syncForStep();
    // What queries call: a full sync once per frame, otherwise only new colliders and bodies.
    void syncForQuery();

    // The live collider a hit's user data names, or null (a destroyed or foreign component).
    Collider* colliderOf(uint64_t userData) const;
    static uint64_t pack(HandleId id);

    // Component side (Collider and Rigidbody call these from their hooks).
    void add(Collider* c);
    void remove(Collider* c);
    void add(Rigidbody* b);
    void remove(Rigidbody* b);
    void rebuildBody(Rigidbody& b);

private:
    void createPending();
    void refreshAttachments();
    void syncCollider(Collider& c);
    // Whether only queries see the body and nothing but its pose may have changed since it was built.
    bool onlyQueriesSee(const Rigidbody& b) const;
    void syncBodyBeforeStep(Rigidbody& b);
    void createCollider(Collider& c);
    void destroyCollider(Collider& c);
    void createBody(Rigidbody& b);

    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    bool pending_ = false;           // a collider or body waits to be created
    bool attachmentsDirty_ = false;  // bodies came or went: colliders look for theirs again
    uint64_t queriedFrame_ = UINT64_MAX;
};

}  // namespace engine
