/*
 * Forwards calls on a component to its body in the physics world. onEnable() registers it with
 * PhysicsSystem, and the body itself appears later, either in one of the system's syncs or when a
 * setter here needs it through ensureBody(). setKinematic() and setUseGravity() store the public
 * field first and then push it to the world, noting in the applied fields what the world has been
 * told.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
PhysicsWorld* physicsOf(const Component& c) {
    auto* sys = c.world().findSystem<PhysicsSystem>();
    return sys ? &sys->physics() : nullptr;
}
}  // namespace

// The result can still be empty after the sync, so callers test it before they use the world. An
// unregistered component gets no body at all.
BodyId Rigidbody::ensureBody() {
    if (!registered_) return {};
    if (!id_) world().system<PhysicsSystem>().syncForQuery(0);  // creates it, pushes nothing
    return id_;
}

// The field is kept even without a body, while appliedKinematic_ changes only once the world was
// told. The pose is pushed only when a kinematic body turns dynamic.
void Rigidbody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (!ensureBody()) return;
    PhysicsWorld& w = *physicsOf(*this);
    if (!kinematic && appliedKinematic_) {
        // Falls from where the object stands now, not from the last synced pose.
        w.setBodyPose(id_, object().position(), object().rotation());
        writtenPosition_ = object().position();
        writtenRotation_ = object().rotation();
    }
    w.setKinematic(id_, kinematic);
    appliedKinematic_ = kinematic;
}

void Rigidbody::setUseGravity(bool gravity) {
    useGravity = gravity;
    if (!ensureBody()) return;
    physicsOf(*this)->setUseGravity(id_, gravity);
    appliedGravity_ = gravity;
}

// Reading creates no body, unlike the setters; without one the velocity is zero.
glm::vec3 Rigidbody::velocity() const {
    auto* w = id_ ? physicsOf(*this) : nullptr;
    return w ? w->velocity(id_) : glm::vec3(0.f);
}

void Rigidbody::setVelocity(glm::vec3 v) {
    if (ensureBody()) physicsOf(*this)->setVelocity(id_, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
    auto* w = id_ ? physicsOf(*this) : nullptr;
    return w ? w->angularVelocity(id_) : glm::vec3(0.f);
}

void Rigidbody::setAngularVelocity(glm::vec3 v) {
    if (ensureBody()) physicsOf(*this)->setAngularVelocity(id_, v);
}

void Rigidbody::addForce(glm::vec3 force) {
    if (ensureBody()) physicsOf(*this)->addForce(id_, force);
}

void Rigidbody::addForceAtPosition(glm::vec3 force, glm::vec3 point) {
    if (ensureBody()) physicsOf(*this)->addForceAtPoint(id_, force, point);
}

void Rigidbody::addImpulse(glm::vec3 impulse) {
    if (ensureBody()) physicsOf(*this)->addImpulse(id_, impulse);
}

void Rigidbody::onEnable() { world().system<PhysicsSystem>().add(this); }

void Rigidbody::onDisable() {
    if (auto* sys = world().findSystem<PhysicsSystem>()) sys->remove(this);
}

namespace {
const Registration<Rigidbody> reg("Rigidbody", [](auto& t) {
    t.field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .op("setKinematic", &Rigidbody::setKinematic)
        .op("setUseGravity", &Rigidbody::setUseGravity);
});
}

}  // namespace engine
