/*
 * Builds level geometry from simple shapes and sampled heights, passing triangles to MeshBuilder,
 * which appends them to the mesh. The terrain is sampled on a grid first, then cut into two
 * triangles per cell, each coloured as a whole by its slope and middle point. Obstacles are drawn
 * from a centre and half extents by kind. Variation in colour, size and angle comes from a hash of
 * the position instead of a random generator, so the same input gives the same mesh.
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
    // The large factor leaves the fraction looking random, and subtracting the floor keeps it from
    // going negative even where the sine is.
    const float h = std::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
    return h - std::floor(h);
}
}  // namespace

glm::vec3 LevelMeshes::groundColor(float slope, float x, float z, float steepSlope, const GroundPalette& ground) {
    // Flooring to 3 m squares gives neighbouring triangles the same green, so it varies in
    // patches; the finer hash of the exact position below only dims the result by up to 7 percent.
    const float n = hash(std::floor(x / 3.f), std::floor(z / 3.f));
    const glm::vec3 green = glm::mix(ground.grass, ground.lush, n);
    // With steepSlope 0.45 the dirt starts at a slope of 0.27 and is full at 0.54, so 0.405 gives
    // an even mix. The floor of 1e-3 keeps a steepSlope of zero from dividing by zero.
    const float k = std::clamp((slope - steepSlope * 0.6f) / std::max(steepSlope * 0.6f, 1e-3f), 0.f, 1.f);
    return glm::mix(green, ground.dirt, k) * (0.93f + 0.07f * hash(x, z));
}

Mesh LevelMeshes::terrain(const TerrainMeshDef& def, const std::function<float(float, float)>& height) {
    Mesh mesh;
    const float cell = std::max(def.cell, 0.25f);
    // The count is rounded up and the spacing worked out again from it, so the grid spans the size
    // exactly: 101 m at a 2 m cell gives 51 cells of about 1.98 m. The cap of 1024 makes cells
    // wider than asked on very large terrains.
    const int nx = std::clamp(static_cast<int>(std::ceil(def.size.x / cell)), 1, 1024);
    const int nz = std::clamp(static_cast<int>(std::ceil(def.size.y / cell)), 1, 1024);
    const float x0 = -def.size.x * 0.5f, z0 = -def.size.y * 0.5f;
    const float dx = def.size.x / float(nx), dz = def.size.y / float(nz);
    // One more vertex than cells each way. Heights are sampled once into this grid, so
    // neighbouring cells share the same corner positions and leave no cracks.
    std::vector<glm::vec3> grid(size_t(nx + 1) * size_t(nz + 1));
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = x0 + float(i) * dx, z = z0 + float(j) * dz;
            grid[size_t(j) * size_t(nx + 1) + size_t(i)] = {x, height(x, z), z};
        }
    // Six per cell, because the two triangles share no vertices.
    mesh.vertices.reserve(size_t(nx) * size_t(nz) * 6);
    MeshBuilder b(mesh);
    auto at = [&](int i, int j) { return grid[size_t(j) * size_t(nx + 1) + size_t(i)]; };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // The corners run round the cell, and both triangles use the diagonal from a to d.
            const glm::vec3 a = at(i, j), c = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
            for (const auto& tri : {std::array<glm::vec3, 3>{a, c, d}, std::array<glm::vec3, 3>{a, d, e}}) {
                const glm::vec3 n = glm::normalize(glm::cross(tri[1] - tri[0], tri[2] - tri[0]));
                const float ny = std::max(std::abs(n.y), 1e-3f);
                // Rise per metre from the unit normal, as sine over cosine: ny = 0.8 gives 0.6 /
                // 0.8 = 0.75. The floor on ny keeps an upright triangle's slope finite, and abs
                // makes the winding irrelevant.
                const float slope = std::sqrt(std::max(0.f, 1.f - ny * ny)) / ny;
                const glm::vec3 mid = (tri[0] + tri[1] + tri[2]) / 3.f;
                b.upTriangle(tri[0], tri[1], tri[2], groundColor(slope, mid.x, mid.z, def.steepSlope, def.ground));
            }
        }
    return mesh;
}

void LevelMeshes::obstacle(Mesh& out, std::string_view kind, glm::vec3 c, glm::vec3 h) {
    MeshBuilder b(out);
    const float jitter = hash(c.x, c.z);
    // The trunk's thickness follows the wider half extent, so a box with half extents of 0.2 m
    // gets a trunk 0.32 m across.
    const float bottom = c.y - h.y, top = c.y + h.y, trunkD = std::max(h.x, h.z) * 1.6f;
    const float tall = std::max(2.f * h.y, 1.f);
    auto trunk = [&](glm::vec3 colour) {
        // Starts 0.3 m below the box, so the trunk still meets ground that dips a little under it.
        b.cylinder(MeshBuilder::between({c.x, bottom - 0.3f, c.z}, {c.x, top, c.z}, trunkD), colour, 7);
    };
    auto rock = [&](glm::vec3 colour) {
        // The stone is a tilted icosahedron with a slightly darker box pushed through it, which
        // breaks up the regular outline.
        b.icosahedron(MeshBuilder::place(c, h * 2.2f, {jitter * 20.f, jitter * 360.f, 0.f}), colour);
        b.box(MeshBuilder::place(c - glm::vec3(0.f, h.y * 0.2f, 0.f), h * glm::vec3(1.7f, 1.4f, 1.7f),
                                 {0.f, 30.f + jitter * 90.f, 0.f}),
              colour * 0.9f);
    };
    if (kind == "tree" || kind == "pine") {
        // The box is the trunk; the crown sits above it, sized by the trunk's height. Pines are
        // darker and slimmer, with one more tier.
        const bool pine = kind == "pine";
        trunk({0.36f, 0.24f, 0.13f});
        // Sized by height, but at least four trunk widths so that a short, thick trunk keeps a
        // crown. With tall 4 and trunkD 0.32, a tree's crown is 3.06 to 4.14 m wide, depending on
        // jitter.
        const float crownW = std::max(tall * (pine ? 0.6f : 0.9f), trunkD * 4.f) * (0.85f + 0.3f * jitter);
        const glm::vec3 leaves[] = {
            {0.12f, 0.34f, 0.13f}, {0.15f, 0.40f, 0.15f}, {0.19f, 0.46f, 0.17f}, {0.2f, 0.48f, 0.2f}};
        // Must not exceed the number of leaf colours above, which the loop indexes by tier.
        const int tiers = pine ? 4 : 3;
        for (int i = 0; i < tiers; ++i) {
            const float w = crownW * (1.f - 0.2f * float(i));
            // Tiers rise by less than their own height, so the cones overlap: with tall 4 each is
            // 2.8 m high, and a tree's are 1.52 m apart, a pine's 1.2 m.
            const float y = top - tall * 0.25f + float(i) * tall * (pine ? 0.3f : 0.38f);
            b.cone(MeshBuilder::place({c.x, y, c.z}, {w, tall * 0.7f, w}, {0.f, jitter * 90.f + float(i) * 20.f, 0.f}),
                   leaves[i] * (pine ? 0.8f : 1.f), 8);
        }
    } else if (kind == "broadleaf") {
        trunk({0.4f, 0.28f, 0.16f});
        const float r = std::max(tall * 0.55f, trunkD * 3.f) * (0.85f + 0.3f * jitter);
        const glm::vec3 green = glm::vec3(0.22f, 0.48f, 0.16f) * (0.85f + 0.3f * jitter);
        b.icosahedron(MeshBuilder::place({c.x, top + r * 0.25f, c.z}, glm::vec3(r * 1.4f), {0.f, jitter * 360.f, 0.f}),
                      green);
        b.icosahedron(MeshBuilder::place({c.x + r * 0.4f, top - r * 0.1f, c.z - r * 0.2f}, glm::vec3(r),
                                         {jitter * 40.f, 0.f, 0.f}),
                      green * 0.9f);
    } else if (kind == "acacia") {
        // Savanna tree: a bare trunk under a wide, flat crown.
        trunk({0.45f, 0.33f, 0.2f});
        const float w = std::max(tall * 1.3f, trunkD * 6.f) * (0.85f + 0.3f * jitter);
        // This disc fills top to top + 0.6 and the smaller one top + 0.55 to top + 0.95, so they
        // overlap by 5 cm and no gap shows.
        b.cylinder(MeshBuilder::place({c.x, top + 0.3f, c.z}, {w, 0.6f, w * 0.8f}, {0.f, jitter * 360.f, 0.f}),
                   {0.38f, 0.45f, 0.16f}, 9);
        b.cylinder(MeshBuilder::place({c.x, top + 0.75f, c.z}, {w * 0.7f, 0.4f, w * 0.6f}, {0.f, jitter * 200.f, 0.f}),
                   {0.42f, 0.5f, 0.2f}, 9);
    } else if (kind == "bush") {
        const glm::vec3 green = glm::vec3(0.25f, 0.42f, 0.15f) * (0.85f + 0.3f * jitter);
        b.icosahedron(MeshBuilder::place(c, h * 2.3f, {0.f, jitter * 360.f, 0.f}), green);
        b.icosahedron(MeshBuilder::place(c + glm::vec3(h.x * 0.6f, -h.y * 0.3f, h.z * 0.4f), h * 1.5f), green * 0.85f);
    } else if (kind == "rock") {
        rock(glm::vec3(0.46f, 0.45f, 0.43f) * (0.85f + 0.3f * jitter));
    } else if (kind == "boulder") {
        const glm::vec3 granite = glm::vec3(0.55f, 0.54f, 0.52f) * (0.85f + 0.3f * jitter);
        b.sphere(MeshBuilder::place(c, h * 2.1f, {jitter * 30.f, jitter * 360.f, 0.f}), granite, 8, 5);
        b.icosahedron(MeshBuilder::place(c + glm::vec3(h.x * 0.5f, h.y * 0.3f, 0.f), h * 1.2f), granite * 0.92f);
    } else if (kind == "sandstone") {
        rock(glm::vec3(0.72f, 0.45f, 0.28f) * (0.85f + 0.3f * jitter));
    } else if (kind == "water") {
        // The box is the water's body: draw its surface, and a muddy bank just under it.
        b.box(MeshBuilder::place({c.x, top - 0.02f, c.z}, {h.x * 2.f, 0.04f, h.z * 2.f}), {0.2f, 0.42f, 0.58f});
        // The bank's upper face lies 2 cm below the water's, so the two never coincide, and it
        // reaches a tenth of the half extent beyond the water on each side.
        b.box(MeshBuilder::place({c.x, top - 0.12f, c.z}, {h.x * 2.2f, 0.2f, h.z * 2.2f}), {0.36f, 0.3f, 0.2f});
    } else {
        b.box(MeshBuilder::place(c, h * 2.f), {0.55f, 0.42f, 0.28f});
        // The lid is a little wider than the box and straddles its upper face, which keeps their
        // surfaces from lying in the same plane and flickering.
        b.box(MeshBuilder::place(c + glm::vec3(0.f, h.y, 0.f), glm::vec3(h.x * 2.04f, 0.06f, h.z * 2.04f)),
              {0.4f, 0.3f, 0.18f});
    }
}

}  // namespace engine
