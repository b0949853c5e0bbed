#pragma once
// A large mesh (a level's terrain, its obstacles) cut into the cells of a square grid on the
// ground, each triangle going whole to the cell its centre lies in, with the cell's bounding
// sphere: the renderer then draws only the cells that may be in view, and a triangle is never
// split or lost.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/data/Mesh.h"

namespace engine {

struct MeshCell {
    Mesh mesh;
    glm::vec3 centre{0.f};  // of the bounding sphere
    float radius = 0.f;
};

// The non-empty cells of `mesh` on a grid of `cellSize` metres (x and z).
std::vector<MeshCell> splitIntoCells(const Mesh& mesh, float cellSize);

}  // namespace engine
