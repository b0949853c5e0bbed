/*
 * Halves the box's full size into the half extents the shape takes; a size of -2 gives 1.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/physics/ColliderFields.h"

namespace engine {

ColliderShape BoxCollider::shape() const { return BoxShape{glm::abs(size) * 0.5f}; }

namespace {
const Registration<BoxCollider> reg("BoxCollider", [](auto& t) {
    colliderFields(t);
    t.field("size", &BoxCollider::size);
});
}

}  // namespace engine
