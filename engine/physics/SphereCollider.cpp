/*
 * Gives the physics code a sphere of the current radius and registers the type with its radius
 * field.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/ColliderFields.h"

namespace engine {

ColliderShape SphereCollider::shape() const { return SphereShape{radius}; }

namespace {
const Registration<SphereCollider> reg("SphereCollider", [](auto& t) {
    colliderFields(t);
    t.field("radius", &SphereCollider::radius);
});
}

}  // namespace engine
