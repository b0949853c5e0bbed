/*
 * Enabling lists the collider with the PhysicsSystem, which creates its physics counterpart at a
 * later sync, step or query.
 */
#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::setTrigger(bool trigger) {
    isTrigger = trigger;
    // Not created yet: creation will read the field.
    if (!id_) return;
    if (auto* sys = world().findSystem<PhysicsSystem>()) sys->physics().setTrigger(id_, trigger);
    appliedTrigger_ = trigger;
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the object itself, so its own body wins over a parent's.
    for (SceneObject* o = &object(); o; o = o->parent()) {
        for (auto& c : o->components()) {
            auto* body = dynamic_cast<Rigidbody*>(c.get());
            if (body && body->isActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

void Collider::onEnable() { world().system<PhysicsSystem>().add(this); }

void Collider::onDisable() {
    if (auto* sys = world().findSystem<PhysicsSystem>()) sys->remove(this);
}

}  // namespace engine
