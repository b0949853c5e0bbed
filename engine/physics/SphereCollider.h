#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Scales by the largest axis of its object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // metres

    ColliderShape shape() const override;

protected:
    ShapeKey shapeKey() const override { return {radius, 0.f, 0.f, 0.f}; }
};

}  // namespace engine
