/*
 * Gathers triangles, solid boxes and terrain grids into one indexed triangle list. Each addition
 * takes the current vertex count first, appends its vertices, then writes indices shifted by that
 * count, so what is already stored keeps its numbering. Boxes also leave a blocker volume.
 * makeGrid starts a fresh geometry that can then be extended.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {

void NavGeometry::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, uint8_t area) {
    // Keep the area list either empty or one entry per triangle.
    if (areas.empty() && area != 63) areas.assign(triangleCount(), 63);
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    if (!areas.empty()) areas.push_back(area);
}

void NavGeometry::addBox(glm::vec3 centre, glm::vec3 half) {
    const auto base = static_cast<uint32_t>(vertices.size());
    // Bits 0, 1 and 2 of i choose the + side on x, y and z, so corner 5 (binary 101) is (+x, -y,
    // +z). The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        vertices.push_back(
            centre + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z));
    }
    // Faces wound counter-clockwise seen from outside; Recast reads the normals for slope.
    static const uint32_t faces[12][3] = {
        {2, 6, 7}, {2, 7, 3},  // top (+y)
        {0, 1, 5}, {0, 5, 4},  // bottom (-y)
        {1, 3, 7}, {1, 7, 5},  // +x
        {0, 4, 6}, {0, 6, 2},  // -x
        {4, 5, 7}, {4, 7, 6},  // +z
        {0, 2, 3}, {0, 3, 1},  // -z
    };
    for (const auto& f : faces) {
        indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
    }
    if (!areas.empty()) areas.insert(areas.end(), 12, 63);
    // abs keeps min below max even if a half extent is negative.
    blockers.push_back({centre - glm::abs(half), centre + glm::abs(half)});
}

void NavGeometry::append(const NavGeometry& other) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const size_t before = triangleCount();
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
    if (!areas.empty() || !other.areas.empty()) {
        // Fills in 63 for our own triangles if we had no list. With 2 triangles and no areas here,
        // and one triangle of area 0 in other, the result is {63, 63, 0}.
        areas.resize(before, 63);
        if (other.areas.empty()) {
            areas.insert(areas.end(), other.triangleCount(), 63);
        } else {
            areas.insert(areas.end(), other.areas.begin(), other.areas.end());
        }
    }
    blockers.insert(blockers.end(), other.blockers.begin(), other.blockers.end());
}

NavGeometry makeGrid(float sizeX, float sizeZ, float cell, const HeightFn& height) {
    NavGeometry g;
    // Written as negated comparisons so that NaN is refused too; the caller gets an empty
    // geometry.
    if (!(sizeX > 0.0f) || !(sizeZ > 0.0f) || !(cell > 0.0f)) return g;
    // Rounding up and then dividing again makes the squares fit the size exactly: 10 m with cell 3
    // gives 4 squares of 2.5 m, never wider than asked.
    const int nx = std::max(1, static_cast<int>(std::ceil(sizeX / cell)));
    const int nz = std::max(1, static_cast<int>(std::ceil(sizeZ / cell)));
    const float dx = sizeX / static_cast<float>(nx);
    const float dz = sizeZ / static_cast<float>(nz);
    const float x0 = -sizeX * 0.5f;
    const float z0 = -sizeZ * 0.5f;
    g.vertices.reserve(static_cast<size_t>(nx + 1) * static_cast<size_t>(nz + 1));
    for (int iz = 0; iz <= nz; ++iz) {
        for (int ix = 0; ix <= nx; ++ix) {
            const float x = x0 + dx * static_cast<float>(ix);
            const float z = z0 + dz * static_cast<float>(iz);
            g.vertices.emplace_back(x, height ? height(x, z) : 0.0f, z);
        }
    }
    g.indices.reserve(static_cast<size_t>(nx) * static_cast<size_t>(nz) * 6);
    const auto row = static_cast<uint32_t>(nx + 1);
    for (int iz = 0; iz < nz; ++iz) {
        for (int ix = 0; ix < nx; ++ix) {
            // Vertices were stored row by row along x, so a + row is the same x one step further
            // in z.
            const uint32_t a = static_cast<uint32_t>(iz) * row + static_cast<uint32_t>(ix);
            const uint32_t b = a + 1;
            const uint32_t c = a + row;
            const uint32_t d = c + 1;
            // Counter-clockwise seen from +y so the normals point up.
            g.indices.insert(g.indices.end(), {a, c, d, a, d, b});
        }
    }
    return g;
}

}  // namespace engine
