// Navigation benchmarks: N agents chasing a moving target over a 200 x 200 m level, the way
// chasing animals set their destination every frame; and the bake of that level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "bench/BenchArgs.h"
#include "bench/FrameStats.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

namespace {

constexpr float kLevelSize = 200.0f;  // metres
constexpr float kDt = 1.0f / 60.0f;

engine::NavGeometry huntLevel() {
    engine::NavGeometry g = engine::makeGrid(kLevelSize, kLevelSize, 2.0f, [](float x, float z) {
        return 1.5f * std::sin(x / 23.0f) * std::cos(z / 31.0f) + 0.6f * std::sin(z / 9.0f + 1.0f);
    });
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-kLevelSize * 0.45f, kLevelSize * 0.45f);
    std::uniform_real_distribution<float> size(0.4f, 2.0f);
    for (int i = 0; i < 150; ++i) {  // rocks and trunks
        const float hx = size(rng);
        const float hz = size(rng);
        g.addBox({at(rng), 0.5f, at(rng)}, {hx, 2.5f, hz});
    }
    return g;
}

const engine::NavMesh& level() {
    static const engine::NavMesh mesh = *engine::NavMesh::build(huntLevel(), engine::NavBuildSettings{});
    return mesh;
}

// One iteration is one frame; the time is the mean over a fixed 10 s stretch of play that
// starts from the same spread-out crowd each time, so the figure does not drift as the crowd
// bunches up over a long run.
void chase(benchmark::State& state, const char* name, int agents) {
    const engine::NavMesh& mesh = level();
    engine::CrowdSettings settings;
    settings.initialCapacity = agents;
    constexpr int kWarmup = 120;
    constexpr int kFrames = 600;
    bench::FrameStats stats;
    for (auto _ : state) {
        engine::NavCrowd crowd(mesh, settings);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(-kLevelSize * 0.48f, kLevelSize * 0.48f);
        std::vector<engine::AgentId> ids;
        engine::AgentParams params;
        params.radius = 0.5f;
        params.speed = 4.0f;
        while (static_cast<int>(ids.size()) < agents) {
            const engine::AgentId id = crowd.add({at(rng), 0.0f, at(rng)}, params);
            if (id.valid()) ids.push_back(id);
        }
        float t = 0.0f;
        auto frame = [&] {
            t += kDt;
            // The player runs a wide circle at about 3 m/s.
            const glm::vec3 player(40.0f * std::cos(t * 0.075f), 2.0f, 40.0f * std::sin(t * 0.075f));
            const engine::NearestPoint ground = mesh.nearestPoint(player, 6.0f);
            for (engine::AgentId id : ids) crowd.setDestination(id, ground.point);
            crowd.update(kDt);
        };
        for (int i = 0; i < kWarmup; ++i) frame();  // paths planned, crowd under way
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            // The crowd steps at a fixed 30 Hz: every other frame pays for a step, so the spread
            // of frames matters beside the mean.
            stats.begin();
            frame();
            stats.end();
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(spent.count() / kFrames);
    }
    state.counters["agents"] = static_cast<double>(agents);
    stats.report(state, name, agents, "per_agent_us");
}

void crowdFromArgs(benchmark::State& state) { chase(state, "nav/crowd", static_cast<int>(bench::arg("agents", 1000))); }
void crowdRange(benchmark::State& state) { chase(state, "nav/crowd_growth", static_cast<int>(state.range(0))); }

void bake(benchmark::State& state) {
    const engine::NavGeometry g = huntLevel();
    for (auto _ : state) {
        auto mesh = engine::NavMesh::build(g, engine::NavBuildSettings{});
        benchmark::DoNotOptimize(mesh);
    }
}

// The nearest mesh point to where a patrolling animal looks for its next stop: a point up to
// 20 to 60 m away in any direction, often far above or below the ground. A herd whose patrol
// timers run out together makes hundreds of these in a few frames.
void nearestPatrol(benchmark::State& state) {
    const engine::NavMesh& mesh = level();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-kLevelSize * 0.45f, kLevelSize * 0.45f);
    std::uniform_real_distribution<float> radius(20.0f, 60.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    struct Query {
        glm::vec3 point;
        float reach;
    };
    std::vector<Query> queries;
    while (queries.size() < 4096) {
        const glm::vec3 d(unit(rng), unit(rng), unit(rng));
        if (glm::dot(d, d) > 1.0f) continue;
        const float r = radius(rng);
        queries.push_back({glm::vec3(at(rng), 0.0f, at(rng)) + r * d, r});
    }
    size_t found = 0;
    for (auto _ : state) {
        for (const Query& q : queries) found += mesh.nearestPoint(q.point, q.reach).found ? 1 : 0;
    }
    benchmark::DoNotOptimize(found);
    const auto searches = static_cast<double>(state.iterations()) * static_cast<double>(queries.size());
    state.counters["found"] = static_cast<double>(found) / searches;
    state.counters["per_search"] = benchmark::Counter(searches,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(nearestPatrol)->Name("nav/nearest_patrol")->Unit(benchmark::kMillisecond);

BENCHMARK(crowdFromArgs)->Name("nav/crowd")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(crowdRange)
    ->Name("nav/crowd_growth")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bake)->Name("nav/bake_200m")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
