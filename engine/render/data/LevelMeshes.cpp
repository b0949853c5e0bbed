/*
 * Generates level geometry as coloured triangles: a terrain grid sampled from a height function,
 * and obstacles assembled from simple solids. Colour and shape variation comes from a hash of
 * position, not from random state, so the same input gives the same mesh.
 */
#include "engine/render/data/LevelMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/data/MeshBuilder.h"

namespace engine {

namespace {
// Cheap, repeatable noise in 0..1 for colour variation.
float hash(float x, float z) {
    const float h = std::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
    return h - std::floor(h);
}
}  // namespace

glm::vec3 LevelMeshes::groundColor(float slope, float x, float z, float steepSlope) {
    const glm::vec3 grass(0.30f, 0.52f, 0.20f), lush(0.24f, 0.45f, 0.16f), dirt(0.47f, 0.37f, 0.24f);
    // Flooring to 3 m squares gives each patch one shade of green; the hash of the exact position
    // below only varies brightness, from 0.93 to 1.
    const float n = hash(std::floor(x / 3.f), std::floor(z / 3.f));
    const glm::vec3 green = glm::mix(grass, lush, n);
    // Dirt fades in around the threshold: with steepSlope 0.45 it starts at slope 0.27 and is
    // complete at 0.54.
    const float k = std::clamp((slope - steepSlope * 0.6f) / std::max(steepSlope * 0.6f, 1e-3f), 0.f, 1.f);
    return glm::mix(green, dirt, k) * (0.93f + 0.07f * hash(x, z));
}

Mesh LevelMeshes::terrain(const TerrainMeshDef& def, const std::function<float(float, float)>& height) {
    Mesh mesh;
    const float cell = std::max(def.cell, 0.25f);
    const int nx = std::clamp(static_cast<int>(std::ceil(def.size.x / cell)), 1, 1024);
    const int nz = std::clamp(static_cast<int>(std::ceil(def.size.y / cell)), 1, 1024);
    const float x0 = -def.size.x * 0.5f, z0 = -def.size.y * 0.5f;
    // The step is recomputed from the rounded-up count so the grid spans the size exactly: 100 m
    // at cell 3 gives 34 cells of about 2.94 m.
    const float dx = def.size.x / float(nx), dz = def.size.y / float(nz);
    std::vector<glm::vec3> grid(size_t(nx + 1) * size_t(nz + 1));
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = x0 + float(i) * dx, z = z0 + float(j) * dz;
            // Each height is sampled once per grid vertex, so neighbouring cells share identical
            // corners and no cracks open between them.
            grid[size_t(j) * size_t(nx + 1) + size_t(i)] = {x, height(x, z), z};
        }
    mesh.vertices.reserve(size_t(nx) * size_t(nz) * 6);
    MeshBuilder b(mesh);
    auto at = [&](int i, int j) { return grid[size_t(j) * size_t(nx + 1) + size_t(i)]; };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const glm::vec3 a = at(i, j), c = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
            for (const auto& tri : {std::array<glm::vec3, 3>{a, c, d}, std::array<glm::vec3, 3>{a, d, e}}) {
                const glm::vec3 n = glm::normalize(glm::cross(tri[1] - tri[0], tri[2] - tri[0]));
                // This corner order makes the cross product point down, so the sign is dropped;
                // the floor avoids dividing by zero on near-vertical faces.
                const float ny = std::max(std::abs(n.y), 1e-3f);
                // Rise over run from the unit normal: ny 0.8 gives 0.6 / 0.8 = 0.75.
                const float slope = std::sqrt(std::max(0.f, 1.f - ny * ny)) / ny;
                const glm::vec3 mid = (tri[0] + tri[1] + tri[2]) / 3.f;
                b.upTriangle(tri[0], tri[1], tri[2], groundColor(slope, mid.x, mid.z, def.steepSlope));
            }
        }
    return mesh;
}

void LevelMeshes::obstacle(Mesh& out, std::string_view kind, glm::vec3 c, glm::vec3 h) {
    MeshBuilder b(out);
    const float jitter = hash(c.x, c.z);
    if (kind == "tree") {
        // The box is the trunk; the crown sits above it, sized by the trunk's height.
        const float bottom = c.y - h.y, top = c.y + h.y, trunkD = std::max(h.x, h.z) * 1.6f;
        b.cylinder(MeshBuilder::between({c.x, bottom - 0.3f, c.z}, {c.x, top, c.z}, trunkD), {0.36f, 0.24f, 0.13f}, 7);
        const float tall = std::max(2.f * h.y, 1.f);
        const float crownW = std::max(tall * 0.9f, trunkD * 4.f) * (0.85f + 0.3f * jitter);
        const glm::vec3 leaves[] = {{0.12f, 0.34f, 0.13f}, {0.15f, 0.40f, 0.15f}, {0.19f, 0.46f, 0.17f}};
        for (int i = 0; i < 3; ++i) {
            // Each tier is narrower than the one below, at 100, 75 and 50 percent of the crown
            // width, and is turned a further 20 degrees.
            const float w = crownW * (1.f - 0.25f * float(i));
            const float y = top - tall * 0.25f + float(i) * tall * 0.38f;
            b.cone(MeshBuilder::place({c.x, y, c.z}, {w, tall * 0.7f, w}, {0.f, jitter * 90.f + float(i) * 20.f, 0.f}), leaves[i], 8);
        }
    } else if (kind == "rock") {
        const glm::vec3 grey = glm::vec3(0.46f, 0.45f, 0.43f) * (0.85f + 0.3f * jitter);
        b.icosahedron(MeshBuilder::place(c, h * 2.2f, {jitter * 20.f, jitter * 360.f, 0.f}), grey);
        b.box(MeshBuilder::place(c - glm::vec3(0.f, h.y * 0.2f, 0.f), h * glm::vec3(1.7f, 1.4f, 1.7f), {0.f, 30.f + jitter * 90.f, 0.f}), grey * 0.9f);
    } else {
        b.box(MeshBuilder::place(c, h * 2.f), {0.55f, 0.42f, 0.28f});
        // The lid is slightly wider than the box and straddles its top face, so their surfaces do
        // not coincide and flicker.
        b.box(MeshBuilder::place(c + glm::vec3(0.f, h.y, 0.f), glm::vec3(h.x * 2.04f, 0.06f, h.z * 2.04f)), {0.4f, 0.3f, 0.18f});
    }
}

}  // namespace engine
