/*
 * Turns a quality choice into a preset and draws the scene by it, at full size or through a
 * smaller target. choose() sets the preset and restarts the dynamic scale from it, render() reads
 * the resulting scale, and frameDone() feeds the frame's time back so that a later render() may
 * use another scale.
 */
#include "engine/render/ScaledSceneRenderer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

bool ScaledSceneRenderer::choose(GraphicsQuality choice, bool softwareRenderer, int windowSamples,
                                 std::optional<float> pinnedScale) {
    // chosen_ starts empty, so the first call cannot match and goes on to build a preset.
    if (chosen_ == choice && pinned_ == pinnedScale && windowSamples_ == windowSamples) return false;
    chosen_ = choice;
    pinned_ = pinnedScale;
    windowSamples_ = windowSamples;
    preset_ = graphicsPreset(choice, softwareRenderer);
    // A pinned 0.1 becomes 0.25 and a pinned 1.5 becomes 1. Dynamic resolution goes off with it,
    // or frameDone() would move the scale away from the pin.
    if (pinnedScale) {
        preset_.renderScale = std::clamp(*pinnedScale, 0.25f, 1.f);
        preset_.dynamicResolution = false;
    }
    dynamic_.reset(preset_.renderScale);
    scene_.setQuality({.shadows = preset_.shadows,
                       .multisample = preset_.multisample,
                       .pixelFog = preset_.pixelFog,
                       .pixelSky = preset_.pixelSky,
                       .drawDistance = preset_.drawDistance});
    Log::info(fmt::format("render: graphics {}, render scale {:.2f}{}", levelName(), preset_.renderScale,
                          preset_.dynamicResolution ? " (dynamic)" : ""));
    return true;
}

float ScaledSceneRenderer::renderScale() const {
    return preset_.dynamicResolution ? dynamic_.scale() : preset_.renderScale;
}

std::string ScaledSceneRenderer::levelName() const {
    const char* level = graphicsQualityName(preset_.quality);
    return chosen_ == GraphicsQuality::Auto ? fmt::format("auto, {}", level) : std::string(level);
}

bool ScaledSceneRenderer::render(const World& world, glm::ivec2 window, const SceneView& view) {
    const float scale = renderScale();
    // A scale within a thousandth of 1 counts as full size and spares the target and its copy.
    if (scale >= 0.999f) return scene_.render(world, window, view);
    const glm::ivec2 scaled = SceneTarget::scaledSize(window, scale);
    target_.begin(scaled);
    const bool drawn = scene_.render(world, scaled, view);
    // A window with samples cannot take the plain copy.
    target_.present(window, preset_.smoothUpscale || windowSamples_ > 0);
    return drawn;
}

void ScaledSceneRenderer::frameDone(double busySeconds, double targetSeconds) {
    if (preset_.dynamicResolution) dynamic_.frame(busySeconds, targetSeconds);
}

}  // namespace engine
