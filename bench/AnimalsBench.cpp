// Frame cost of a level with N live animals of mixed species (navigation, animation, health,
// attack points and controllers all running), the player standing among a part of them.

#include <benchmark/benchmark.h>

#include <array>

#include <glm/geometric.hpp>

#include "bench/BenchArgs.h"
#include "bench/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/LevelTerrain.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TemplateLibrary.h"
#include "fpskit/PlayerCharacter.h"

namespace {

constexpr std::array<const char*, 8> kSpecies = {"bear", "boar", "cow", "elephant", "lion", "rhino", "stag", "wolf"};

void runAnimals(benchmark::State& state, const char* name, long count) {
    engine::Session session;  // a fresh one for each size: its own seed, store and log
    engine::Session::Scope running(session);
    engine::Log::setEcho(false);
    engine::Log::setCaptureLimit(20000);
    engine::Random::seed(3);
    engine::PrefStore store;
    engine::Prefs::use(&store);
    {
        engine::World world;
        auto* level = world.createUnborn("Level");
        level->addComponent<engine::LevelTerrain>()->level = "forest";
        world.enter(level);
        auto* player = world.createUnborn("Player");
        player->setTag("Player");
        player->setLayer(9);
        player->addComponent<engine::CapsuleCollider>();
        auto* pc = player->addComponent<fpskit::PlayerCharacter>();
        pc->hitPoints = 1e9f;  // the benchmark measures the hunt, not the funeral
        world.enter(player);
        player->setPosition(engine::NavMeshQuery::samplePosition({0, 0, 0}, 50.f).point);
        for (long i = 0; i < count; ++i) {
            // A tenth near the player (chasing and attacking), the rest spread over the level.
            const float spread = i % 10 == 0 ? 12.f : 95.f;
            const glm::vec3 p(engine::Random::range(-spread, spread), 0.f, engine::Random::range(-spread, spread));
            const auto at = engine::NavMeshQuery::samplePosition(p, 20.f);
            engine::TemplateLibrary::instantiate(world, {kSpecies[static_cast<size_t>(i) % kSpecies.size()]},
                                                 at.found ? at.point : p, glm::quat(1, 0, 0, 0));
        }
        for (int i = 0; i < 30; ++i) world.step(1.0 / 60);  // settle: starts, first paths
        bench::FrameStats stats;
        // Animals on the move, sampled every second: a frame is cheaper when many stand still.
        long walkingSum = 0, samples = 0;
        const auto agents = world.findObjectsOfType<engine::NavMeshAgent>();
        for (auto _ : state) {
            stats.begin();
            world.step(1.0 / 60);
            stats.end();
            engine::Log::clear();
            if (++samples % 60 == 0)
                for (const auto* a : agents) walkingSum += glm::dot(a->velocity(), a->velocity()) > 0.01f;
        }
        stats.note("walking",
                   samples >= 60 ? static_cast<double>(walkingSum) / static_cast<double>(samples / 60) : 0.0);
        stats.report(state, name, count, "per_animal_us");
        state.counters["animals"] = static_cast<double>(count);
    }
    engine::Prefs::use(nullptr);
}

void BM_Animals(benchmark::State& state) { runAnimals(state, "animals/frame", bench::arg("count", state.range(0))); }
void BM_AnimalsScaling(benchmark::State& state) { runAnimals(state, "animals/scaling", state.range(0)); }

BENCHMARK(BM_Animals)->Name("animals/frame")->Arg(1000)->Unit(benchmark::kMillisecond);
// 1,200 frames, 20 s of game time: every size meets the frame in which all the animals' 15 s
// patrol timers run out together, so the worst frame is measured alike at every size.
constexpr int kScalingFrames = 1200;
BENCHMARK(BM_AnimalsScaling)
    ->Name("animals/scaling")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Iterations(kScalingFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
