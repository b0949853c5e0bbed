/*
 * Joins meshes by appending vertices and rebased indices.
 */
#include "engine/render/data/Mesh.h"

namespace engine {

void Mesh::append(const Mesh& other) {
    // Taken before the insert: with 4 vertices present, an added index 0 becomes 4.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace engine
