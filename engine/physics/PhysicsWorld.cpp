// The world itself: its two Bullet worlds, their construction and the fixed-step simulation.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace engine {

using physics_detail::finite;
using physics_detail::toBt;

PhysicsWorld::Impl::Impl(const PhysicsWorldDef& d) : def(d) {
    dynamics.setGravity(toBt(def.gravity));
    // Only active bodies move by themselves; free colliders are refreshed when the caller moves them.
    dynamics.setForceUpdateAllAabbs(false);
    queryWorld.setForceUpdateAllAabbs(false);
    // The query world never wants pairs, but Bullet's broadphase looks for them at every move
    // unless told to wait for a pair pass that this world never runs.
    queryBroadphase.m_deferedcollide = true;
    probe.setCollisionShape(&probeShape);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies.recs)
        if (b.alive && b.rb->isInWorld()) dynamics.removeRigidBody(b.rb.get());
    for (auto& c : colliders.recs) {
        if (!c.alive) continue;
        if (c.inQueryWorld) queryWorld.removeCollisionObject(c.query.get());
        if (c.solid) dynamics.removeCollisionObject(c.solid.get());
    }
}

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>(def)) {
    // Written as a negation so that NaN is caught too. The repaired values go into the world's own
    // copy of the definition, which is the one step() reads.
    if (!(def.fixedStep > 0) || !finite(def.fixedStep)) {
        Log::error(fmt::format("physics: fixed step {} must be above 0; using 1/60 s", def.fixedStep));
        impl_->def.fixedStep = 1.0f / 60.0f;
    }
    if (def.maxSubsteps < 1) {
        Log::error(fmt::format("physics: at most {} substeps per step is too few; using 1", def.maxSubsteps));
        impl_->def.maxSubsteps = 1;
    }
}

// Defined here and not in the header because destroying the unique_ptr needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    if (!finite(dt) || dt < 0) {
        Log::error(fmt::format("physics: step: time step {} s is not a time; nothing moves", dt));
        return;
    }
    // A level's colliders arrive in one sync; their tree is rebuilt here, in the frame that loaded
    // them, rather than by whichever query comes first (at 250 animals a 1.3 ms frame of its own).
    w.tidyQueryTree();
    if (dt == 0) return;
    const float fixed = w.def.fixedStep;
    w.accumulator += dt;
    // A small slack keeps 1/60 s frames from missing a substep to rounding.
    int steps = static_cast<int>((w.accumulator + fixed * 1e-3f) / fixed);
    if (steps > w.def.maxSubsteps) {
        steps = w.def.maxSubsteps;
        w.accumulator = 0;  // drop what cannot be caught up rather than spiral
    } else {
        w.accumulator = std::max(0.0f, w.accumulator - static_cast<float>(steps) * fixed);
    }
    for (int i = 0; i < steps; ++i) w.dynamics.stepSimulation(fixed, 0, fixed);
    if (steps == 0) return;
    for (auto& b : w.bodies.recs) {
        if (!b.alive || b.kinematic || !b.rb->isActive()) continue;
        for (uint32_t slot : b.colliders) w.placeCollider(w.colliders.recs[slot]);
    }
}

}  // namespace engine
