#pragma once
// Static level geometry that a navigation mesh is built from: a triangle soup.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// An axis-aligned solid: every surface inside it (its own top included) is left off the mesh.
// Recast sees only surfaces, so without this the ground enclosed by a box's walls would be walkable.
struct NavBlocker {
    glm::vec3 min{0.0f};  // metres
    glm::vec3 max{0.0f};  // metres
};

// Every point of a level stays within this many metres of the origin on each axis: the baker
// turns positions into cell counts (ints), and floats this large are far past any level.
constexpr float kMaxNavCoordinate = 100000.0f;

struct NavGeometry {
    std::vector<glm::vec3> vertices;  // metres, world space, y up
    std::vector<uint32_t> indices;    // three per triangle, counter-clockwise seen from above
    // Optional, one per triangle: 0 = never walkable, 1..63 = walkable area id (slope still
    // applies). Empty means every triangle may be walked on.
    std::vector<uint8_t> areas;
    std::vector<NavBlocker> blockers;

    size_t triangleCount() const { return indices.size() / 3; }
    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, uint8_t area = 63);
    // A solid box (rock, tree trunk, crate): its triangles plus a blocker, so agents walk round it.
    void addBox(glm::vec3 centre, glm::vec3 halfExtents);
    void append(const NavGeometry& other);
};

// Terrain height at (x, z), metres.
using HeightFn = std::function<float(float x, float z)>;

// A terrain grid of sizeX x sizeZ metres centred on the origin, split into squares of about
// `cell` metres; heights from `height` (flat at y = 0 when empty).
NavGeometry makeGrid(float sizeX, float sizeZ, float cell, const HeightFn& height = {});

}  // namespace engine
