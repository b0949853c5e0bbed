// The window's picture of each shipped level, in a real window (under xvfb-run on a machine
// without a screen): the level started as `hunt levels` starts it, then held still while the
// camera turns a full circle on a fixed path, each frame drawn at a Graphics level and timed from
// the first draw call to the end of the swap. Without a display every run says so and skips.
// Named render/<level>/<N> (low, medium, high), so `hunt bench render --level N` runs all three.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/FrameFigures.h"
#include "app/GameSession.h"
#include "app/LevelStart.h"
#include "bench/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/ScaledSceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/data/Camera.h"

namespace {

constexpr int kShippedLevels = 9;
constexpr long kFrames = 360;  // one degree a frame: the whole circle

app::Options benchOptions() {
    app::Options o;
    o.command = "bench";
    o.headless = true;
    o.seed = 1;
    return o;
}

void renderLevel(benchmark::State& state, engine::GraphicsQuality quality) {
    const int level = static_cast<int>(state.range(0));
    if (!engine::RenderWindow::displayNamed()) {
        state.SkipWithError("no display: run it under xvfb-run -s \"-screen 0 1280x720x24\"");
        return;
    }
    std::string error;
    engine::RenderWindowDef def;
    def.vsync = false;
    def.resizable = false;
    // A busy X server now and then refuses a connection and SDL falls back to its invisible
    // driver: a second try gets the display.
    std::unique_ptr<engine::RenderWindow> window;
    for (int attempt = 0; attempt < 3 && (!window || window->invisible()); ++attempt) {
        window.reset();
        window = engine::RenderWindow::open(def, error);
    }
    if (!window || window->invisible()) {
        state.SkipWithError(window ? "the window would not show (no display)" : error.c_str());
        return;
    }
    engine::Log::setCaptureLimit(20000);
    app::GameSession session(benchOptions(), app::GameSession::Store::Memory);
    if (!app::startBotLevel(session, level, session.options().botSkill, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) session.step();  // past the level's start; then held still
    engine::World& world = session.world();
    engine::Camera* camera = engine::Camera::current(world);
    if (!camera) {
        state.SkipWithError("the level has no camera");
        return;
    }
    engine::ScaledSceneRenderer scene;
    scene.choose(quality, window->softwareRenderer(), window->multisamples());
    engine::UiRenderer ui;
    const glm::quat start = camera->object().rotation();
    bench::FrameStats stats;
    std::vector<double> frames;
    double draws = 0.0, triangles = 0.0;
    long frame = 0;
    for (auto _ : state) {
        const float yaw = glm::radians(float(frame++ % kFrames));
        camera->object().setRotation(glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)) * start);
        window->pollEvents(nullptr);
        stats.begin();
        const glm::ivec2 size = window->size();
        window->beginFrame();
        scene.render(world, size, engine::SceneView{});
        ui.draw(world, glm::vec2(size), engine::UiOverlay{}, {});
        window->drawGui();
        window->present();
        const double ms = stats.end();
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        draws += scene.figures().drawCalls + window->guiDrawCalls();
        triangles += double(scene.figures().triangles + window->guiTriangles());
        engine::Log::clear();
    }
    const double n = std::max<double>(1.0, double(frames.size()));
    stats.note("p99_ms", app::FrameFigures::percentile99(frames));
    stats.note("draw_calls", draws / n);
    stats.note("triangles", triangles / n);
    stats.note("render_scale", scene.renderScale());
    stats.report(state, std::string("render/") + engine::graphicsQualityName(quality), level);
}

void renderLow(benchmark::State& state) { renderLevel(state, engine::GraphicsQuality::Low); }
void renderMedium(benchmark::State& state) { renderLevel(state, engine::GraphicsQuality::Medium); }
void renderHigh(benchmark::State& state) { renderLevel(state, engine::GraphicsQuality::High); }

BENCHMARK(renderLow)
    ->Name("render/low")
    ->DenseRange(1, kShippedLevels)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(renderMedium)
    ->Name("render/medium")
    ->DenseRange(1, kShippedLevels)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(renderHigh)
    ->Name("render/high")
    ->DenseRange(1, kShippedLevels)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
