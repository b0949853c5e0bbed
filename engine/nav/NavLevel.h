#pragma once
// A level's static geometry as the navigation baker reads it from JSON: a terrain height
// field plus boxes for rocks, trunks and walls. The format is in docs/modules/nav.md.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

struct NavHill {
    float amplitude = 0.0f;      // metres
    glm::vec2 wavelength{1.0f};  // metres along x and z
    glm::vec2 phase{0.0f};       // radians along x and z
};

struct NavTerrain {
    glm::vec2 size{0.0f};  // metres along x and z, centred on the origin
    float cell = 2.0f;     // metres between grid vertices
    float base = 0.0f;     // metres
    std::vector<NavHill> hills;
    int layer = 0;  // physics layer of the terrain collider, 0..31

    // base + sum of amplitude * sin(2 pi x / wx + px) * cos(2 pi z / wz + pz)
    float height(float x, float z) const;
};

struct NavBox {
    glm::vec3 centre{0.0f};     // metres
    glm::vec3 half{0.5f};       // metres, half extents
    std::string kind = "rock";  // what it is drawn as: "rock", "tree", "crate"...
    int layer = 0;              // physics layer of its collider, 0..31
};

// The colours the ground is painted in (0..1 each); only the renderer reads them.
struct NavGroundColours {
    bool given = false;
    glm::vec3 grass{0.30f, 0.52f, 0.20f};
    glm::vec3 lush{0.24f, 0.45f, 0.16f};
    glm::vec3 dirt{0.47f, 0.37f, 0.24f};
};

struct NavLevel {
    std::string name;
    NavTerrain terrain;
    NavGroundColours ground;
    std::vector<NavBox> boxes;
    NavBuildSettings settings;

    NavGeometry geometry() const;

    // Errors name `source` and the offending field, e.g. "forest.json: boxes[2].half: expected 3 numbers".
    static std::optional<NavLevel> parse(std::string_view json, const std::string& source, std::string* error);
    static std::optional<NavLevel> loadFile(const std::filesystem::path& path, std::string* error);
};

}  // namespace engine
