#pragma once
// Static level geometry as meshes: the terrain height field coloured by slope (grass on the flat,
// dirt on the steep) and obstacles by kind (trees, rocks, anything else as a crate-like box).

#include <functional>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/data/Mesh.h"

namespace engine {

struct TerrainMeshDef {
    glm::vec2 size{100.f};  // metres along x and z, centred on the origin
    float cell = 2.f;       // metres between grid vertices
    float steepSlope = 0.45f;  // rise per metre from which the ground shows dirt
};

class LevelMeshes {
public:
    static Mesh terrain(const TerrainMeshDef& def, const std::function<float(float x, float z)>& height);
    // An obstacle box (centre and half extents, metres) drawn as its kind.
    static void obstacle(Mesh& out, std::string_view kind, glm::vec3 centre, glm::vec3 half);
    // Colour of the ground at a slope (rise per metre), with a little variation by position.
    static glm::vec3 groundColor(float slope, float x, float z, float steepSlope);
};

}  // namespace engine
