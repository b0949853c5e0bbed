// Query cost of the physics world with many colliders, as animals and grenades use it each frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/BenchArgs.h"
#include "bench/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace engine;

constexpr float kHalfArea = 100.0f;  // metres: the level is 200 x 200 m

struct Scene {
    PhysicsWorld world;
    std::vector<ColliderId> moving;
    std::vector<glm::vec3> movingAt;
    std::vector<glm::vec3> probes;
    std::mt19937 rng{1234};

    float halfArea = kHalfArea;

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    glm::vec3 spot() { return {uniform(-halfArea, halfArea), 0.0f, uniform(-halfArea, halfArea)}; }

    // A mix of boxes (rocks, crates) and capsules (animals); every tenth one walks each frame.
    Scene(long colliders, long queries, float half = kHalfArea) : halfArea(half) {
        Log::setEcho(false);
        for (long i = 0; i < colliders; ++i) {
            ColliderDef d;
            if (i % 2 == 0) {
                d.shape = BoxShape{{uniform(0.5f, 2.0f), uniform(0.5f, 2.0f), uniform(0.5f, 2.0f)}};
            } else {
                d.shape = CapsuleShape{uniform(0.4f, 0.8f), uniform(1.6f, 3.0f)};
            }
            d.layer = static_cast<int>(i % 4 == 0 ? 20 : i % 3);
            d.isTrigger = i % 5 == 0;
            d.pose.position = spot();
            d.pose.rotation = glm::angleAxis(uniform(0.0f, 6.28f), glm::vec3(0, 1, 0));
            d.userData = static_cast<uint64_t>(i);
            ColliderId id = world.addCollider(d);
            if (i % 10 == 0) {
                moving.push_back(id);
                movingAt.push_back(d.pose.position);
            }
        }
        for (long i = 0; i < queries; ++i) probes.push_back(spot() + glm::vec3(0, uniform(0.0f, 1.5f), 0));
    }

    void moveSome(int frame) {
        float dx = (frame % 2 == 0) ? 0.05f : -0.05f;
        for (size_t i = 0; i < moving.size(); ++i) {
            movingAt[i].x += dx;
            world.setColliderPose(moving[i], movingAt[i], glm::quat(1, 0, 0, 0));
        }
    }
};

// One frame: the moving colliders move, then every probe runs a 1.5 m sphere overlap.
void runOverlap(benchmark::State& state, const char* name, long colliders, long queries) {
    Scene scene(colliders, queries);
    std::vector<ColliderHit> hits;
    hits.reserve(64);
    size_t found = 0;
    int frame = 0;
    bench::FrameStats stats;
    for (auto _ : state) {
        stats.begin();
        scene.moveSome(frame++);
        for (const glm::vec3& p : scene.probes) found += scene.world.overlapSphere(p, 1.5f, kAllLayers, hits);
        benchmark::DoNotOptimize(found);
        stats.end();
    }
    stats.report(state, name, colliders);
    state.counters["colliders"] = static_cast<double>(colliders);
    state.counters["queries"] = static_cast<double>(queries);
    state.counters["hits_per_query"] = static_cast<double>(found) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations() * queries));
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(state.iterations() * queries),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void overlap(benchmark::State& state) {
    runOverlap(state, "physics/overlap", bench::arg("colliders", 1000), bench::arg("queries", 1000));
}
BENCHMARK(overlap)->Name("physics/overlap")->Unit(benchmark::kMicrosecond);

// Same frame at several world sizes, 1,000 queries each: cost should grow at most linearly.
void overlapScaling(benchmark::State& state) { runOverlap(state, "physics/overlap_scaling", state.range(0), 1000); }
BENCHMARK(overlapScaling)
    ->Name("physics/overlap_scaling")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);

// Weapon rays: 1,000 closest-hit casts of 50 m, level with the ground, in random directions.
void runRaycast(benchmark::State& state, const char* name, long colliders, float halfArea = kHalfArea) {
    Scene scene(colliders, 1000, halfArea);
    std::vector<glm::vec3> dirs;
    for (size_t i = 0; i < scene.probes.size(); ++i) {
        float a = scene.uniform(0.0f, 6.28f);
        dirs.push_back({std::cos(a), 0.0f, std::sin(a)});
    }
    size_t found = 0;
    int frame = 0;
    // The first query after a bulk load rebuilds the tree (part of loading, not of a frame's rays).
    benchmark::DoNotOptimize(scene.world.raycast(scene.probes[0], dirs[0], 50.0f, kAllLayers));
    bench::FrameStats stats;
    const engine::PhysicsWorld::RayWork before = scene.world.rayWork();
    for (auto _ : state) {
        state.PauseTiming();  // the rays are measured, not the colliders that walk between frames
        scene.moveSome(frame++);
        state.ResumeTiming();
        stats.begin();
        for (size_t i = 0; i < scene.probes.size(); ++i)
            found += scene.world.raycast(scene.probes[i], dirs[i], 50.0f, kAllLayers) ? 1 : 0;
        benchmark::DoNotOptimize(found);
        stats.end();
    }
    // The work a ray does, which no other program's load changes: it should grow with the
    // tree's depth, by a few nodes each time the colliders are multiplied by four or five.
    const engine::PhysicsWorld::RayWork after = scene.world.rayWork();
    const auto rays = static_cast<double>(std::max<uint64_t>(1, after.rays - before.rays));
    stats.note("nodes_per_ray", static_cast<double>(after.nodes - before.nodes) / rays);
    stats.note("colliders_per_ray", static_cast<double>(after.colliders - before.colliders) / rays);
    stats.report(state, name, colliders);
    state.counters["colliders"] = static_cast<double>(colliders);
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations() * 1000),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void raycast(benchmark::State& state) { runRaycast(state, "physics/raycast", bench::arg("colliders", 1000)); }
BENCHMARK(raycast)->Name("physics/raycast")->Unit(benchmark::kMicrosecond);

// More and more colliders at the density of 1,000 on the 200 x 200 m level (the level grows with
// them): the cost follows what lies near each ray's first hit, so it should grow no faster than the
// broadphase tree's depth.
void raycastScaling(benchmark::State& state) {
    runRaycast(state, "physics/raycast_scaling", state.range(0),
               kHalfArea * std::sqrt(static_cast<float>(state.range(0)) / 1000.0f));
}
BENCHMARK(raycastScaling)
    ->Name("physics/raycast_scaling")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
