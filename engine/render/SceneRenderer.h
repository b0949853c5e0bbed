#pragma once
// The 3D view of the active world: sky gradient, terrain and obstacles of each LevelTerrain, every
// ModelRenderer (species posed from their Animator), one directional light with fog, and an
// optional model held in front of the camera. Needs a current GL context.

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/render/data/LevelMeshes.h"

namespace engine {

class GlMesh;
class SceneObject;
class World;
struct Model;

struct SceneView {
    std::vector<const SceneObject*> hidden;  // objects (and their children) left out of the world pass
    std::string viewModel;                   // model held in front of the camera; empty for none
    std::optional<glm::mat4> viewModelPlacement;  // camera space; a default hold when unset
    float fieldOfView = 0.f;                 // degrees; 0 keeps the camera's own
    float viewModelKick = 0.f;               // 0..1, recoil of the held model
    float viewModelSway = 0.f;               // metres, side to side while walking
};

// What the renderer needs of a level: its height field and obstacle boxes.
struct DrawnObstacle {
    std::string kind;      // "tree", "rock", ...
    glm::vec3 centre{0.f};  // metres
    glm::vec3 half{0.5f};   // metres
};
struct LevelView {
    HandleId key;  // the component it came from, so meshes are built once per level
    TerrainMeshDef terrain;
    std::function<float(float, float)> height;
    std::vector<DrawnObstacle> obstacles;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the current framebuffer; false when the world has no camera (the screen is
    // cleared to a plain backdrop then).
    bool render(const World& world, glm::ivec2 viewport, const SceneView& view);

    // The levels of the world (each active LevelTerrain).
    static std::vector<LevelView> levels(const World& world);

private:
    struct Program;
    struct LevelMeshesGpu;
    void drawModel(const Model& model, const glm::mat4& world, const glm::vec4& tint, const SceneObject* animated);
    const std::vector<std::unique_ptr<GlMesh>>& gpuModel(const Model& model);

    std::unique_ptr<Program> program_;
    std::unique_ptr<Program> sky_;
    uint32_t skyVao_ = 0;
    std::map<const Model*, std::vector<std::unique_ptr<GlMesh>>> models_;
    std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<LevelMeshesGpu>> levels_;
    std::unordered_set<std::string> warned_;
    float seconds_ = 0.f;
};

}  // namespace engine
