#pragma once
// The 3D view of the active world: a sky with its sun and horizon haze, terrain and obstacles of
// each LevelTerrain, every ModelRenderer (species posed from their Animator) with a soft contact
// shadow under animals and trees, one directional light with fog that fades into the haze, the
// caller's extra models and effects, and an optional model held in front of the camera. Needs a
// current GL context.

#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// A simple shape drawn for effects (impact puffs, tracers, blasts): a unit sphere or cube placed by `world`.
struct EffectShape {
    enum class Kind { Sphere, Cube };
    Kind kind = Kind::Sphere;
    glm::mat4 world{1.f};
    glm::vec4 color{1.f};  // alpha blends it in
    bool glow = false;     // unlit and unfogged: flashes, tracers
};

struct ExtraModel {
    std::string model;  // a ModelLibrary name
    glm::mat4 world{1.f};
};

// An animal jerking back from a hit.
struct Flinch {
    const SceneObject* object = nullptr;
    float amount = 0.f;                  // 1 at the hit .. 0
    glm::vec3 direction{0.f, 0.f, 1.f};  // world, the way the round travelled
};

struct SceneView {
    std::vector<const SceneObject*> hidden;       // objects (and their children) left out of the world pass
    std::string viewModel;                        // model held in front of the camera; empty for none
    std::optional<glm::mat4> viewModelPlacement;  // camera space; a default hold when unset
    float muzzleFlash = 0.f;                      // 0..1, the flash at the held model's muzzle
    float fieldOfView = 0.f;                      // degrees; 0 keeps the camera's own
    glm::vec3 cameraShake{0.f};                   // metres, camera space
    std::optional<glm::mat4> cameraView;          // an eye of its own in place of the camera's (the kill camera)
    std::vector<ExtraModel> models;
    std::vector<EffectShape> effects;
    std::vector<Flinch> flinches;
};

// What the renderer needs of a level: its height field and obstacle boxes.
struct DrawnObstacle {
    std::string kind;       // "tree", "rock", ...
    glm::vec3 centre{0.f};  // metres
    glm::vec3 half{0.5f};   // metres
};
struct LevelView {
    HandleId key;  // the component it came from, so meshes are built once per level
    TerrainMeshDef terrain;
    std::function<float(float, float)> height;
    std::vector<DrawnObstacle> obstacles;
};

// What the scene draws, from the player's Graphics choice.
struct SceneQuality {
    bool shadows = true;       // contact shadows
    bool multisample = true;   // where the framebuffer has samples
    bool pixelFog = true;      // fog per pixel; else per vertex (cheaper on a software renderer)
    bool pixelSky = true;      // the sky per pixel; else at the corners of a screen grid (cheaper)
    float drawDistance = 1.f;  // of the camera's far clip: models beyond it are left out
};

// The last frame's work, for the frame figures.
struct SceneFigures {
    int drawCalls = 0;
    long triangles = 0;
    int modelsCulled = 0;  // left out as out of view or too far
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

    void setQuality(const SceneQuality& quality) { quality_ = quality; }
    const SceneFigures& figures() const { return figures_; }

private:
    struct Program;
    struct LevelMeshesGpu;
    void drawModel(const Model& model, const glm::mat4& world, const glm::vec4& tint, const SceneObject* animated);
    void drawShadow(glm::vec3 at, float radius, float strength, glm::vec3 lightDir);
    void drawEffects(const std::vector<EffectShape>& effects);
    void draw(const GlMesh& mesh);
    void setModel(const glm::mat4& model);
    const std::vector<std::unique_ptr<GlMesh>>& gpuModel(const Model& model);

    std::unique_ptr<Program> pixelFog_, vertexFog_;
    Program* program_ = nullptr;  // the one of the two this frame draws with
    std::unique_ptr<Program> sky_;
    std::unique_ptr<Program> gridSky_;
    uint32_t skyVao_ = 0, gridSkyVao_ = 0, gridSkyVbo_ = 0;
    int gridSkyVertices_ = 0;
    std::unique_ptr<GlMesh> sphere_, cube_, shadowDisc_;
    std::map<const Model*, std::vector<std::unique_ptr<GlMesh>>> models_;
    std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<LevelMeshesGpu>> levels_;
    std::unordered_set<std::string> warned_;
    float seconds_ = 0.f;
    SceneQuality quality_;
    SceneFigures figures_;
};

}  // namespace engine
