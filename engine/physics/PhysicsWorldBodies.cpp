// The rigid bodies: adding and removing them, their motion flags, pose, velocities and pushes.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace engine {

using physics_detail::BodyRec;
using physics_detail::ColliderRec;
using physics_detail::finite;
using physics_detail::kMaxSlots;
using physics_detail::normalised;
using physics_detail::toBt;
using physics_detail::toGlm;
using physics_detail::toPose;

// Checks everything that can refuse the definition before taking a slot, so those failures leave
// no trace and return an empty id. Bad damping is only corrected, with a warning.
BodyId PhysicsWorld::addBody(const BodyDef& def) {
    Impl& w = *impl_;
    if (!finite(def.mass) || def.mass <= 0) {
        Log::error(fmt::format("physics: addBody: mass {} kg must be above 0", def.mass));
        return {};
    }
    // A copy, because normalised() rescales the quaternion in place and the definition is const.
    glm::quat rotation = def.pose.rotation;
    if (!finite(def.pose.position) || !normalised(rotation)) {
        Log::error("physics: addBody: position or rotation is not finite");
        return {};
    }
    // Brings a damping value into 0..1: 1.5 becomes 1 and -0.2 becomes 0. NaN and infinity also
    // give 0, since clamping NaN would not yield a usable number.
    auto damping = [](float d, const char* name) {
        if (!finite(d) || d < 0 || d > 1) {
            Log::warn(fmt::format("physics: addBody: {} damping {} is outside 0..1; clamped", name, d));
            return finite(d) ? std::clamp(d, 0.0f, 1.0f) : 0.0f;
        }
        return d;
    };
    // A full pool answers kMaxSlots + 1, which is no index into recs, so the result must be tested
    // before use.
    uint32_t slot = w.bodies.allocate();
    if (slot > kMaxSlots) {
        Log::error(fmt::format("physics: addBody: no room for more than {} bodies", kMaxSlots));
        return {};
    }
    BodyRec& b = w.bodies.recs[slot];
    b.mass = def.mass;
    b.kinematic = def.isKinematic;
    b.gravity = def.useGravity;
    // Both shapes and the rigid body live on the heap: Bullet keeps raw pointers to them, and
    // these stay good when the pool's vector grows and moves its records.
    b.compound = std::make_unique<btCompoundShape>();
    b.empty = std::make_unique<btEmptyShape>();
    // The body starts on the empty shape with zero inertia, as no collider can be attached yet.
    btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, b.empty.get(), btVector3(0, 0, 0));
    info.m_linearDamping = damping(def.linearDamping, "linear");
    info.m_angularDamping = damping(def.angularDamping, "angular");
    info.m_startWorldTransform = toBt(Pose{def.pose.position, rotation});
    b.rb = std::make_unique<btRigidBody>(info);
    // The slot number leads from the Bullet object back to its record.
    b.rb->setUserIndex(static_cast<int>(slot));
    w.rebuildBody(b);
    ++w.bodyCount;
    // The id packs the generation above the low 20 bits and slot + 1 into them: slot 0 at
    // generation 1 gives 1048577. Zero therefore stays free to mean "no body".
    return BodyId{w.bodies.idOf(slot)};
}

// Removes the body but keeps its colliders, which go on as free ones.
bool PhysicsWorld::removeBody(BodyId id) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "removeBody");
    if (!b) return false;
    // The dynamics world holds a raw pointer, so the body must leave it before release() destroys
    // the object.
    if (b->rb->isInWorld()) w.dynamics.removeRigidBody(b->rb.get());
    w.simulationVersion = Impl::nextSimulationVersion();
    // A copy, so that the loop does not depend on what detach() does to the body's own list.
    std::vector<uint32_t> attached = b->colliders;
    for (uint32_t slot : attached) {
        ColliderRec& c = w.colliders.recs[slot];
        w.detach(c);
        // Membership comes before placement, because placeCollider() moves the solid object only
        // if there is one by then.
        w.syncMembership(c);
        w.placeCollider(c);
    }
    // Resets the record and raises its generation, so ids handed out for this body no longer
    // match.
    w.bodies.release(w.slotOf(*b));
    --w.bodyCount;
    return true;
}

// Goes straight to the pool instead of through body(), so asking about a stale id logs nothing.
bool PhysicsWorld::isValid(BodyId id) const { return impl_->bodies.find(id.value) >= 0; }

bool PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "setKinematic");
    if (!b) return false;
    if (b->kinematic == kinematic) return true;
    b->kinematic = kinematic;
    // Motion from the old kind must not carry over. With the interpolation transform set equal to
    // the world transform, Bullet also finds no movement from which to derive a kinematic
    // velocity.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->clearForces();
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    w.rebuildBody(*b);  // re-entering the world gives it the broadphase group of its new kind
    return true;
}

bool PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "setUseGravity");
    if (!b) return false;
    b->gravity = useGravity;
    w.applyGravity(*b);
    return true;
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const BodyRec* b = impl_->body(id, "isKinematic");
    return b && b->kinematic;
}

// Silent on stale ids. A live id can still give false, since the body must also be in the dynamics
// world.
bool PhysicsWorld::isSimulated(BodyId id) const {
    const int64_t slot = impl_->bodies.find(id.value);
    return slot >= 0 && impl_->bodies.recs[static_cast<size_t>(slot)].rb->isInWorld();
}

// Callers can keep an answer such as isSimulated() for as long as this number stays the same.
uint64_t PhysicsWorld::simulationVersion() const { return impl_->simulationVersion; }

bool PhysicsWorld::usesGravity(BodyId id) const {
    const BodyRec* b = impl_->body(id, "usesGravity");
    return b && b->gravity;
}

bool PhysicsWorld::setBodyPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Impl& w = *impl_;
    BodyRec* b = w.body(id, "setBodyPose");
    if (!b) return false;
    if (!finite(position) || !normalised(rotation)) {
        Log::error(
            fmt::format("physics: setBodyPose: body {} got a position or rotation that is not finite", id.value));
        return false;
    }
    btTransform t = toBt(Pose{position, rotation});
    b->rb->setWorldTransform(t);
    // A kinematic body keeps its previous transform, from which Bullet derives its push velocity;
    // a dynamic one is teleported.
    if (!b->kinematic) {
        b->rb->setInterpolationWorldTransform(t);
        b->rb->activate(true);
    }
    // Refreshes the bounds now instead of leaving them at the old place until the next step.
    if (b->rb->isInWorld()) w.dynamics.updateSingleAabb(b->rb.get());
    // Must follow setWorldTransform(), as attached colliders are placed relative to the body: with
    // the body unrotated at (10, 0, 0), a collider at local (0, 1, 0) goes to (10, 1, 0).
    for (uint32_t slot : b->colliders) w.placeCollider(w.colliders.recs[slot]);
    return true;
}

Pose PhysicsWorld::bodyPose(BodyId id) const {
    const BodyRec* b = impl_->body(id, "bodyPose");
    return b ? toPose(b->rb->getWorldTransform()) : Pose{};
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id, "velocity");
    return b ? toGlm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setVelocity(BodyId id, glm::vec3 v) {
    BodyRec* b = impl_->body(id, "setVelocity");
    if (!b) return false;
    if (!finite(v)) {
        Log::error(fmt::format("physics: setVelocity: body {} got a velocity that is not finite", id.value));
        return false;
    }
    if (b->kinematic) return true;  // moved by its pose only
    b->rb->setLinearVelocity(toBt(v));
    // Setting a velocity does not wake a sleeping body, so it is woken here.
    b->rb->activate(true);
    return true;
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const BodyRec* b = impl_->body(id, "angularVelocity");
    return b ? toGlm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 v) {
    BodyRec* b = impl_->body(id, "setAngularVelocity");
    if (!b) return false;
    if (!finite(v)) {
        Log::error(fmt::format("physics: setAngularVelocity: body {} got a velocity that is not finite", id.value));
        return false;
    }
    if (b->kinematic) return true;
    b->rb->setAngularVelocity(toBt(v));
    b->rb->activate(true);
    return true;
}

namespace {

// Shared checks for forces and impulses; kinematic bodies ignore them.
btRigidBody* pushable(BodyRec* b, glm::vec3 v, glm::vec3 point, const char* what, uint32_t id) {
    // body() has already logged the bad id.
    if (!b) return nullptr;
    if (!finite(v) || !finite(point)) {
        Log::error(fmt::format("physics: {}: body {} got a value that is not finite", what, id));
        return nullptr;
    }
    if (b->kinematic) return nullptr;
    b->rb->activate(true);
    return b->rb.get();
}

}  // namespace

// The result says whether the id was found: a kinematic body ignores the force and still gives
// true.
bool PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
    BodyRec* b = impl_->body(id, "addForce");
    btRigidBody* rb = pushable(b, force, glm::vec3(0.0f), "addForce", id.value);
    if (rb) rb->applyCentralForce(toBt(force));
    return b != nullptr;
}

bool PhysicsWorld::addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
    BodyRec* b = impl_->body(id, "addForceAtPoint");
    btRigidBody* rb = pushable(b, force, worldPoint, "addForceAtPoint", id.value);
    // Bullet wants the arm from the centre of mass, not a world point. A body at (1, 0, 0) pushed
    // at (3, 0, 0) has the arm (2, 0, 0), so a force of (0, 5, 0) adds a torque of (0, 0, 10).
    if (rb) rb->applyForce(toBt(force), toBt(worldPoint) - rb->getCenterOfMassPosition());
    return b != nullptr;
}

bool PhysicsWorld::addImpulse(BodyId id, glm::vec3 impulse) {
    BodyRec* b = impl_->body(id, "addImpulse");
    btRigidBody* rb = pushable(b, impulse, glm::vec3(0.0f), "addImpulse", id.value);
    // Unlike a force, which Bullet sums up until a step uses it, an impulse changes the velocity
    // at once: 10 N s on 2 kg adds 5 m/s.
    if (rb) rb->applyCentralImpulse(toBt(impulse));
    return b != nullptr;
}

bool PhysicsWorld::addImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
    BodyRec* b = impl_->body(id, "addImpulseAtPoint");
    btRigidBody* rb = pushable(b, impulse, worldPoint, "addImpulseAtPoint", id.value);
    if (rb) rb->applyImpulse(toBt(impulse), toBt(worldPoint) - rb->getCenterOfMassPosition());
    return b != nullptr;
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount; }

}  // namespace engine
