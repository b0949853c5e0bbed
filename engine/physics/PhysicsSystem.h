#pragma once
// The world's physics: owns the PhysicsWorld and keeps it in step with the colliders and bodies
// of the scene. beforeFrame pushes moved objects, steps by the scaled frame time, and writes
// dynamic bodies back to their objects.

#include <array>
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
    static constexpr FramePhase kPhase = FramePhase::Simulation;

    PhysicsWorld& physics() { return physics_; }
    // Creates what was added, rebuilds what changed and pushes every moved pose now.
    void sync();
    // The same before a simulation step, leaving out bodies that only queries see (kinematic
    // bodies of triggers alone): their poses are pushed by the queries that look at them.
    void syncForStep();
    // What a query on `layers` (a bit per layer) calls: creates what was added and, for each of
    // those layers not yet pushed since the step, pushes its colliders and the bodies carrying them.
    void syncForQuery(uint32_t layers);
    // A collider follows its object to the new layer at once, and that layer is pushed again.
    void onLayerChanged(World& world, SceneObject& object) override;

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
    void syncLayers(uint32_t layers);
    void syncCollider(Collider& c);
    // Whether only queries see the body and nothing but its pose may have changed since it was built.
    bool onlyQueriesSee(Rigidbody& b) const;
    void syncBodyBeforeStep(Rigidbody& b);
    void createCollider(Collider& c);
    void destroyCollider(Collider& c);
    void createBody(Rigidbody& b);
    void listInLayer(Collider& c, int layer);
    void unlistFromLayer(Collider& c);

    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    std::array<std::vector<Collider*>, kLayerCount> layerColliders_;  // by their object's layer
    std::vector<Rigidbody*> bodies_;
    bool pending_ = false;           // a collider or body waits to be created
    bool attachmentsDirty_ = false;  // bodies came or went: colliders look for theirs again
    uint32_t syncedLayers_ = 0;      // layers pushed in frame syncedFrame_, since the step
    uint64_t syncedFrame_ = UINT64_MAX;
    uint64_t syncRound_ = 0;  // counts query syncs, so that each pushes a body once
};

}  // namespace engine
