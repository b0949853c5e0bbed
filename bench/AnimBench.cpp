// Frame cost of the animators: N animals sharing one controller, each setting its parameters
// and updating once per frame, with clip events and transitions happening.
//   anim/state     the bare state machines (AnimatorState), parameters set by name
//   anim/animators Animator components in a World, stepped by the AnimatorSystem the way a frame
//                  does, parameters set by cached index as the animal controllers do

#include "bench/BenchArgs.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/anim/AnimatorState.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void reportPerAnimator(benchmark::State& state, long count) {
    state.counters["animators"] = static_cast<double>(count);
    state.counters["ns_per_animator"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void animState(benchmark::State& state) {
    engine::AnimatorLibrary library;
    std::string problem;
    auto controller = library.load("animal", problem);
    if (!controller) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const long count = bench::arg("animators", 5000);
    std::vector<engine::AnimatorState> herd(static_cast<size_t>(count), engine::AnimatorState(controller));
    long frame = 0;
    long events = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < herd.size(); ++i) {
            auto& a = herd[i];
            const long phase = (frame / 30 + static_cast<long>(i)) % 4;
            a.setBool("walk", phase == 1);
            a.setBool("run", phase == 2);
            if (phase == 3 && (frame + static_cast<long>(i)) % 90 == 0) a.setTrigger("Attack");
            a.update(1.0f / 60, [&](std::string_view) { ++events; });
        }
        ++frame;
    }
    benchmark::DoNotOptimize(events);
    reportPerAnimator(state, count);
}
BENCHMARK(animState)->Name("anim/state")->Unit(benchmark::kMicrosecond);

void animAnimators(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::World world;
    auto& system = world.system<engine::AnimatorSystem>();
    const long count = bench::arg("animators", 5000);
    std::vector<engine::Animator*> herd;
    herd.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i)
        herd.push_back(world.createObject("Animal" + std::to_string(i))->addComponent<engine::Animator>());
    if (!herd.empty() && !herd.front()->hasController()) {
        state.SkipWithError("the animal controller is missing");
        return;
    }
    const int walk = herd.empty() ? -1 : herd.front()->paramIndex("walk");
    const int run = herd.empty() ? -1 : herd.front()->paramIndex("run");
    const int attack = herd.empty() ? -1 : herd.front()->paramIndex("Attack");
    long frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < herd.size(); ++i) {
            auto* a = herd[i];
            const long phase = (frame / 30 + static_cast<long>(i)) % 4;
            a->setBool(walk, phase == 1);
            a->setBool(run, phase == 2);
            if (phase == 3 && (frame + static_cast<long>(i)) % 90 == 0) a->setTrigger(attack);
        }
        // The system's own frame step (afterFrame), without the rest of World::step.
        system.update(1.0f / 60);
        ++frame;
    }
    reportPerAnimator(state, count);
}
BENCHMARK(animAnimators)->Name("anim/animators")->Unit(benchmark::kMicrosecond);

}  // namespace
