#pragma once
// The 3D scene at the player's Graphics level: the level's preset for the SceneRenderer, the
// scene drawn at the render scale into a SceneTarget and widened to the window (or straight into
// the window at scale 1), and in "auto" the dynamic resolution that follows the frame rate. The
// window and the render benchmark both draw through it. Needs a current GL context.

#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/SceneRenderer.h"
#include "engine/render/SceneTarget.h"
#include "engine/render/data/DynamicResolution.h"
#include "engine/render/data/GraphicsQuality.h"

namespace engine {

class ScaledSceneRenderer {
public:
    // Takes a Graphics choice for a renderer of that kind, a window with `windowSamples`
    // multisamples; `pinnedScale` holds the render scale (measurements). False when nothing
    // changed.
    bool choose(GraphicsQuality choice, bool softwareRenderer, int windowSamples,
                std::optional<float> pinnedScale = std::nullopt);
    // Draws into the window's framebuffer, `window` pixels big; false as SceneRenderer::render.
    bool render(const World& world, glm::ivec2 window, const SceneView& view);
    // A frame took `busySeconds` against `targetSeconds`: dynamic resolution's measure.
    void frameDone(double busySeconds, double targetSeconds);

    float renderScale() const;
    const GraphicsPreset& preset() const { return preset_; }
    const SceneFigures& figures() const { return scene_.figures(); }
    // "low", or "auto, low" when auto chose it.
    std::string levelName() const;

private:
    SceneRenderer scene_;
    SceneTarget target_;
    std::optional<GraphicsQuality> chosen_;
    std::optional<float> pinned_;
    GraphicsPreset preset_;
    DynamicResolution dynamic_{1.f};
    int windowSamples_ = 0;
};

}  // namespace engine
