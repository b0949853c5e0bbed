// The headless share of a cold start: the main menu built into a fresh world and its first frame.

#include "bench/BenchArgs.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneFiles.h"

#include <benchmark/benchmark.h>

namespace {

void menuFirstFrame(benchmark::State& state) {
    engine::Session session;  // a run of its own, where the store below is installed
    engine::Session::Scope running(session);
    engine::Log::setEcho(false);
    engine::PrefStore store;
    engine::Prefs::use(&store);
    for (auto _ : state) {
        engine::SceneFiles scenes;
        engine::World world;
        world.setSceneLoader(&scenes);
        if (!world.loadSceneNow("MainMenu")) {
            state.SkipWithError("MainMenu did not load");
            break;
        }
        world.step(1.0 / 60);
        benchmark::DoNotOptimize(world.objectCount());
    }
    engine::Prefs::use(nullptr);
}
BENCHMARK(menuFirstFrame)->Name("menu/firstframe")->Unit(benchmark::kMillisecond);

}  // namespace
