#pragma once
// A level's ground: reads assets/levels/<level>.json, builds the terrain and obstacle colliders
// as child objects ("Terrain", one per box) and loads or bakes the navigation mesh into the
// world's NavSystem. The level is laid out in world coordinates: keep this object at the origin.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavLevel.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

struct LevelObstacle {
    std::string kind;       // "rock", "tree", "crate"...
    glm::vec3 centre{0.f};  // metres, world
    glm::vec3 half{0.5f};   // metres, half extents
    int layer = 0;
};

class LevelTerrain : public Component {
public:
    std::string level;  // a name under assets/levels/, or a relative path to a .json file

    // Empty when `level` names a file inside the levels folder (or a relative path without
    // ".."); otherwise why not.
    static std::string checkLevelName(const std::string& level);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    // Whether the level file was read and its colliders built.
    bool loaded() const { return loaded_; }
    bool hasMesh() const { return hasMesh_; }
    const NavLevel& data() const { return data_; }
    // Terrain height at (x, z), metres: the surface the terrain collider has (and the renderer draws).
    float heightAt(float x, float z) const;
    const std::vector<LevelObstacle>& obstacles() const { return obstacles_; }
    // The collider's height grid, built from the level's terrain.
    const HeightFieldShape& heightField() const { return field_; }

private:
    bool load();

    NavLevel data_;
    HeightFieldShape field_;
    std::vector<LevelObstacle> obstacles_;
    bool loaded_ = false;
    bool tried_ = false;
    bool hasMesh_ = false;
};

}  // namespace engine
