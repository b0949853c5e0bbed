#pragma once
// Static terrain from a height grid; filled in code (LevelTerrain), not from scene fields.

#include "engine/physics/Collider.h"

namespace engine {

class TerrainCollider : public Collider {
public:
    // Replaces the height grid; the collider is rebuilt at the next sync.
    void setHeightField(HeightFieldShape field);
    const HeightFieldShape& heightField() const { return field_; }

    ColliderShape shape() const override { return field_; }

protected:
    ShapeKey shapeKey() const override { return {static_cast<float>(version_), 0.f, 0.f, 0.f}; }

private:
    HeightFieldShape field_;
    int version_ = 0;
};

}  // namespace engine
