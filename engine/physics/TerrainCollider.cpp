/*
 * Stores a new height grid and raises version_, which changes the shape key and so shows the
 * replacement.
 */
#include "engine/physics/TerrainCollider.h"

#include "engine/physics/ColliderFields.h"

namespace engine {

void TerrainCollider::setHeightField(HeightFieldShape field) {
    field_ = std::move(field);
    ++version_;
}

namespace {
const Registration<TerrainCollider> reg("TerrainCollider", [](auto& t) { colliderFields(t); });
}

}  // namespace engine
