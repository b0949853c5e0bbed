#pragma once
// Registry fields that every collider shape shares.

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

template <class T>
void colliderFields(TypeBuilder<T>& t) {
    // Base members need the derived member-pointer type for the builder to deduce.
    t.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
        .field("center", static_cast<glm::vec3 T::*>(&Collider::center));
}

}  // namespace engine
