#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.f};  // metres, full size along each local axis

    ColliderShape shape() const override;

protected:
    ShapeKey shapeKey() const override { return {size.x, size.y, size.z, 0.f}; }
};

}  // namespace engine
