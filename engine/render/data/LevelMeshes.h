#pragma once
// Static level geometry as meshes: the terrain height field coloured by slope (grass on the flat,
// dirt on the steep) and obstacles by kind (trees, rocks, anything else as a crate-like box).

#include <functional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/data/Mesh.h"

namespace engine {

// The colours of a level's ground: two greens mixed by position on the flat, another on slopes.
struct GroundPalette {
    glm::vec3 grass{0.30f, 0.52f, 0.20f};
    glm::vec3 lush{0.24f, 0.45f, 0.16f};
    glm::vec3 dirt{0.47f, 0.37f, 0.24f};
};

struct TerrainMeshDef {
    glm::vec2 size{100.f};     // metres along x and z, centred on the origin
    float cell = 2.f;          // metres between grid vertices
    float steepSlope = 0.45f;  // rise per metre from which the ground shows dirt
    GroundPalette ground;
};

class LevelMeshes {
public:
    static Mesh terrain(const TerrainMeshDef& def, const std::function<float(float x, float z)>& height);
    // An obstacle box (centre and half extents, metres) drawn as its kind: tree and pine (conifers),
    // broadleaf, acacia, bush, rock, boulder, sandstone, water; anything else as a crate-like box.
    static void obstacle(Mesh& out, std::string_view kind, glm::vec3 centre, glm::vec3 half);
    // Colour of the ground at a slope (rise per metre), with a little variation by position.
    static glm::vec3 groundColor(float slope, float x, float z, float steepSlope, const GroundPalette& ground = {});
};

}  // namespace engine
