// Keeps Bullet's worlds holding what the records say: which world holds each collider's objects,
// each body's compound of solid colliders, its motion flags and gravity.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace engine {

using physics_detail::shapeLocal;
using physics_detail::toBt;
using physics_detail::toPose;

// Compares the record with what the worlds hold and changes only the difference, so repeated calls
// are harmless. The query object serves every enabled collider, triggers included. A separate
// solid object exists only for enabled non-triggers without a body; those with a body collide
// through the compound that rebuildBody fills.
void PhysicsWorld::Impl::syncMembership(ColliderRec& c) {
    if (c.enabled && !c.inQueryWorld) {
        // Set before the insert, because the broadphase takes the object's bounds from its
        // transform.
        c.query->setWorldTransform(worldTransform(c));
        queryWorld.addCollisionObject(c.query.get(), static_cast<int>(layerBit(c.layer)), btBroadphaseProxy::AllFilter);
        c.inQueryWorld = true;
        ++queryInserts;
    } else if (!c.enabled && c.inQueryWorld) {
        queryWorld.removeCollisionObject(c.query.get());
        c.inQueryWorld = false;
    }
    // A layer change is written straight into the proxy, without reinserting. The proxy exists
    // only while the object is in the world.
    if (c.inQueryWorld) c.query->getBroadphaseHandle()->m_collisionFilterGroup = static_cast<int>(layerBit(c.layer));
    c.query->setUserIndex2(c.trigger ? 1 : 0);

    // c.body is the body's slot plus one, so 0 means no body.
    bool wantSolid = c.enabled && !c.trigger && c.body == 0;
    if (wantSolid && !c.solid) {
        c.solid = std::make_unique<btCollisionObject>();
        c.solid->setCollisionShape(c.shape.get());
        c.solid->setUserIndex(static_cast<int>(slotOf(c)));
        c.solid->setWorldTransform(worldTransform(c));
        // Solids without a body collide with everything except other static objects.
        dynamics.addCollisionObject(c.solid.get(), btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        wakeBodies();
    } else if (!wantSolid && c.solid) {
        // The world holds a raw pointer, so the object must leave it before it is destroyed.
        dynamics.removeCollisionObject(c.solid.get());
        c.solid.reset();
        wakeBodies();  // something may have rested on it
    }
}

void PhysicsWorld::Impl::wakeBodies() {
    for (auto& b : bodies.recs)
        if (b.alive && !b.kinematic) b.rb->activate(true);
}

// Takes the body out of the world, refills its compound and puts it back, since Bullet chooses the
// collision filter when a body is added. The new simulation version marks answers remembered under
// the old one as stale.
void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
    simulationVersion = nextSimulationVersion();
    if (b.rb->isInWorld()) dynamics.removeRigidBody(b.rb.get());
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    for (uint32_t slot : b.colliders) {
        const ColliderRec& c = colliders.recs[slot];
        if (c.enabled && !c.trigger) b.compound->addChildShape(shapeLocal(c), c.shape.get());
    }
    bool hasShape = b.compound->getNumChildShapes() > 0;
    b.rb->setCollisionShape(hasShape ? static_cast<btCollisionShape*>(b.compound.get()) : b.empty.get());
    // Needs the refilled compound for the inertia, and must precede the add, which reads the
    // static and kinematic flags.
    applyMotionFlags(b);
    // A kinematic body made only of triggers collides with nothing: keeping it out of the
    // dynamics world spares the broadphase thousands of moving animals each frame.
    if (hasShape || !b.kinematic) dynamics.addRigidBody(b.rb.get());
    // Follows the add because adding a dynamic body can overwrite its gravity with the world's.
    applyGravity(b);
    for (uint32_t slot : b.colliders) placeCollider(colliders.recs[slot]);
}

void PhysicsWorld::Impl::applyMotionFlags(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        // Zero mass means infinite mass to Bullet, so forces and contacts cannot move the body.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Inertia depends on the child shapes, so the compound must be current. Without any, the
        // cube formula m * (1 + 1) / 12 gives m / 6: 12 kg yields 2.
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) {
            b.compound->calculateLocalInertia(b.mass, inertia);
        } else {
            // No shape: treat it as a 1 m cube so that torques stay finite.
            inertia.setValue(b.mass / 6, b.mass / 6, b.mass / 6);
        }
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(b.mass, inertia);
        rb.updateInertiaTensor();
        // Forced, because a plain activate cannot leave the DISABLE_DEACTIVATION state set for
        // kinematic bodies.
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
}

// setGravity multiplies by the body's current mass, so the mass must be set first. The flag keeps
// the world from applying its own gravity to a body that opted out.
void PhysicsWorld::Impl::applyGravity(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.gravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(dynamics.getGravity());
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (!b.kinematic) rb.activate(true);
}

void PhysicsWorld::Impl::detach(ColliderRec& c) {
    if (!c.body) return;
    BodyRec& b = bodies.recs[c.body - 1];
    // Turns the pose from body space into world space, so the collider stays where it is: a body
    // at x = 10 and a local x of 2 give 12 when unrotated. The compound is untouched until
    // rebuildBody runs.
    c.pose = toPose(b.rb->getWorldTransform() * toBt(c.pose));
    std::erase(b.colliders, slotOf(c));
    c.body = 0;
}

}  // namespace engine
