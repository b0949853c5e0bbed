// The bare work of the animals of animals/scaling, done straight on DetourCrowd and Bullet with no
// scene objects, components or engine systems: the same forest mesh, agent sizes and crowd settings,
// the same patrol/chase/attack rules (the wolf's values), a trigger box per animal in a Bullet
// collision world synced from its agent each frame, and a sphere test for every attacking animal.
// `hunt bench animals --baseline` runs it beside the engine's and prints the ratio per size.

#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/LevelTerrain.h"
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavSystem.h"

namespace {

// Fills a DetourCrowd with `count` agents, gives each a box in a Bullet collision world, and times
// a lambda that plays one frame. That frame first runs the patrol, chase or attack rules from the
// positions of the last crowd step, then steps the crowd when enough time is pending, then moves
// the boxes to the agents. The order matters: the next frame's attack test reads the boxes as this
// one left them. Thirty untimed frames come first, as in the engine's benchmark, so the start-up
// path requests stay out of the figures.
constexpr float kStep = 1.0f / 30.0f;  // the engine's crowd rate
constexpr float kFrame = 1.0f / 60.0f;
// An attack starts at 1.8 but ends only beyond 3.8, so an animal near the edge does not flip state
// each frame: at 3.0 a chasing one keeps chasing and an attacking one keeps attacking.
constexpr float kWalk = 1.1f, kRun = 6.5f, kChase = 15.0f, kAttack = 1.8f, kAttackLeave = 3.8f;
constexpr float kPatrolMin = 20.0f, kPatrolMax = 60.0f, kPatrolFor = 15.0f;

// An animal that found no place on the mesh keeps `crowd` at -1 and a null `body`, and the loops
// below skip it by these.
struct Animal {
    int crowd = -1;
    int state = 0;  // 0 patrol, 1 chase, 2 attack
    // Starts at the limit, so the first patrol frame already passes it and picks a target.
    float patrolTimer = kPatrolFor;
    std::unique_ptr<btCollisionObject> body;
};

// Counts the broadphase boxes that a query box touches; no exact shape test follows.
struct Overlaps : btBroadphaseAabbCallback {
    int found = 0;
    bool process(const btBroadphaseProxy*) override {
        ++found;
        return true;
    }
};

void runBaseline(benchmark::State& state, long count) {
    engine::Log::setEcho(false);
    // The engine only bakes or loads the forest's mesh; nothing of it runs in the measured frames.
    engine::World world;
    auto* level = world.createUnborn("Level");
    level->addComponent<engine::LevelTerrain>()->level = "forest";
    world.enter(level);
    const engine::NavMesh* navMesh = world.system<engine::NavSystem>().mesh();
    if (!navMesh) {
        state.SkipWithError("the forest level has no navigation mesh");
        return;
    }
    const dtNavMesh& mesh = engine::NavDetourAccess::mesh(*navMesh);

    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    query->init(&mesh, 2048);
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    // Room for `count` agents, none with a radius above 2. Detour asks for a mutable mesh pointer,
    // hence the cast.
    crowd->init(static_cast<int>(count), 2.0f, const_cast<dtNavMesh*>(&mesh));
    dtQueryFilter filter;
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    *crowd->getEditableFilter(0) = filter;
    // Half sizes of the search box: a point finds mesh up to 20 units away on each axis.
    const float extents[3] = {20.0f, 20.0f, 20.0f};

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    // Moving a box then does not look for overlapping pairs at once; Bullet leaves that to its
    // pair-finding pass, which the frame below does not run.
    broadphase.m_deferedcollide = true;
    btCollisionWorld physics(&dispatcher, &broadphase, &config);
    btBoxShape box(btVector3(0.25f, 0.4f, 0.7f));

    // The fixed seed gives the same places and patrol targets for the same count on every run with
    // one standard library.
    std::mt19937 rng(3);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto nearest = [&](const float* p, float* out) {
        dtPolyRef ref = 0;
        query->findNearestPoly(p, extents, &filter, &ref, out);
        return ref;
    };
    const float player[3] = {0.0f, 0.0f, 0.0f};
    float playerOnMesh[3];
    nearest(player, playerOnMesh);

    std::vector<Animal> animals(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        // Every tenth animal starts within 12 of the origin on each axis, where the player is: 25
        // of 250. A corner of that square is about 17 away, so even some of these may begin
        // outside the chase range of 15.
        const float spread = i % 10 == 0 ? 12.0f : 95.0f;
        const float p[3] = {uniform(-spread, spread), 0.0f, uniform(-spread, spread)};
        float at[3];
        if (!nearest(p, at)) continue;
        dtCrowdAgentParams ap{};
        ap.radius = 0.56f;
        ap.height = 0.8f;
        ap.maxAcceleration = 12.0f;
        ap.maxSpeed = kWalk;
        // With a radius of 0.56 this is 4.48, and the path optimization range below is 16.8.
        ap.collisionQueryRange = ap.radius * 8.0f;
        ap.pathOptimizationRange = ap.radius * 30.0f;
        ap.separationWeight = 2.0f;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        Animal& a = animals[static_cast<size_t>(i)];
        a.crowd = crowd->addAgent(at, &ap);
        a.body = std::make_unique<btCollisionObject>();
        a.body->setCollisionShape(&box);
        a.body->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        a.body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at[0], at[1], at[2])));
        physics.addCollisionObject(a.body.get());
    }

    // Frame time not yet given to the crowd. It gains 1/60 a frame and is spent in steps of 1/30,
    // so the crowd moves on every second frame and the frames between are cheaper.
    float pending = 0.0f;
    auto frame = [&] {
        for (Animal& a : animals) {
            if (a.crowd < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a.crowd);
            // The distance is measured on the ground plane; height is left out.
            const float dx = ag->npos[0] - player[0], dz = ag->npos[2] - player[2];
            const float d = std::sqrt(dx * dx + dz * dz);
            if (a.state == 0) {
                a.patrolTimer += kFrame;
                if (a.patrolTimer > kPatrolFor) {
                    // A random direction and a distance of 20 to 60 from where the animal stands.
                    // If no mesh is near that point, the old target stays, and the timer restarts
                    // all the same, so the next try comes 15 s of patrol later.
                    const float r = uniform(kPatrolMin, kPatrolMax), ang = uniform(0.0f, 6.283f);
                    const float p[3] = {ag->npos[0] + r * std::cos(ang), ag->npos[1], ag->npos[2] + r * std::sin(ang)};
                    float to[3];
                    if (const dtPolyRef ref = nearest(p, to)) crowd->requestMoveTarget(a.crowd, ref, to);
                    a.patrolTimer = 0.0f;
                }
                if (d <= kChase) a.state = 1;
            } else if (a.state == 1) {
                float to[3];
                // The target is requested anew in every chase frame. An animal that drops back to
                // patrol keeps it until its patrol timer, which stands still during chase and
                // attack, runs out.
                if (const dtPolyRef ref = nearest(playerOnMesh, to)) crowd->requestMoveTarget(a.crowd, ref, to);
                if (d <= kAttack) a.state = 2;
                else if (d > kChase) a.state = 0;
            } else {
                crowd->resetMoveTarget(a.crowd);
                // The attack point's sphere test against the player.
                Overlaps hit;
                const btVector3 c(ag->npos[0], ag->npos[1] + 0.5f, ag->npos[2]);
                broadphase.aabbTest(c - btVector3(1, 1, 1), c + btVector3(1, 1, 1), hit);
                benchmark::DoNotOptimize(hit.found);
                if (d > kAttackLeave) a.state = 1;
            }
            dtCrowdAgentParams p = ag->params;
            // Uses the state just chosen above, so a new chase gets its running speed in this
            // frame, while its first move request waits for the next. Parameters are written back
            // only when the speed changes.
            const float want = a.state == 1 ? kRun : kWalk;
            if (p.maxSpeed != want) {
                p.maxSpeed = want;
                crowd->updateAgentParameters(a.crowd, &p);
            }
        }
        pending += kFrame;
        while (pending >= kStep) {
            crowd->update(kStep, nullptr);
            pending -= kStep;
        }
        for (Animal& a : animals) {
            if (a.crowd < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a.crowd);
            a.body->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(ag->npos[0], ag->npos[1], ag->npos[2])));
            // Setting the transform does not move the object's box in the broadphase; this call
            // does.
            physics.updateSingleAabb(a.body.get());
        }
    };
    for (int i = 0; i < 30; ++i) frame();
    bench::FrameStats stats;
    for (auto _ : state) {
        stats.begin();
        frame();
        stats.end();
    }
    // `animals` is declared after `physics` and so destroyed before it. The bodies must leave the
    // world here, or its destructor would go through pointers to freed objects.
    for (Animal& a : animals)
        if (a.body) physics.removeCollisionObject(a.body.get());
    state.counters["animals"] = static_cast<double>(count);
    stats.report(state, "animals_baseline/scaling", count, "per_animal_us");
}

void BM_Baseline(benchmark::State& state) { runBaseline(state, state.range(0)); }
// As many frames as animals/scaling, so that both meet the patrol timers running out.
BENCHMARK(BM_Baseline)
    ->Name("animals_baseline/scaling")
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
