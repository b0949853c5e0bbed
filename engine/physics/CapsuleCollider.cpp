/*
 * Builds the capsule's shape and registers its fields; with radius 0.5, a height of 0.4 is raised
 * to 1.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/physics/ColliderFields.h"

namespace engine {

ColliderShape CapsuleCollider::shape() const { return CapsuleShape{radius, std::max(height, 2.f * radius)}; }

namespace {
const Registration<CapsuleCollider> reg("CapsuleCollider", [](auto& t) {
    colliderFields(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
});
}

}  // namespace engine
