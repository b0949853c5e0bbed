#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Upright along the object's local Y.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // metres
    float height = 2.f;   // metres, end to end with both caps; raised to 2 * radius when shorter

    ColliderShape shape() const override;

protected:
    ShapeKey shapeKey() const override { return {radius, height, 0.f, 0.f}; }
};

}  // namespace engine
