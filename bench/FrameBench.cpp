// Frame overhead of the component loop: N enabled components with an empty per-frame hook.

#include <benchmark/benchmark.h>

#include "bench/BenchArgs.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// Both benchmarks hand a component count to one helper, which fills a world before the timed loop
// and then times nothing but its steps.
class Idle : public engine::Component {
public:
    void onFrame() override { benchmark::DoNotOptimize(this); }
};

void frameWith(benchmark::State& state, long components) {
    engine::World world;
    // A few components per object, as animals carry them.
    for (long i = 0; i < components; i += 4) {
        auto* o = world.createObject("o");
        // The second test lets the last object take the remainder: 10 components make objects of
        // 4, 4 and 2.
        for (long k = 0; k < 4 && i + k < components; ++k) o->addComponent<Idle>();
    }
    // Keeps whatever only the first step does out of the timing.
    world.step(1.0 / 60);
    for (auto _ : state) world.step(1.0 / 60);
    state.counters["components"] = static_cast<double>(components);
    // Inverted rate: time / (components * iterations), in seconds. A 20 us step over 1000
    // components gives 2e-8, or 20 ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(components), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Frame(benchmark::State& state) { frameWith(state, bench::arg("components", state.range(0))); }
BENCHMARK(BM_Frame)->Name("frame/components")->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameScaling(benchmark::State& state) { frameWith(state, state.range(0)); }
// Runs 256, 1024, 4096, 16384 and 65536.
BENCHMARK(BM_FrameScaling)->Name("frame/scaling")->RangeMultiplier(4)->Range(256, 65536)->Unit(benchmark::kMicrosecond);

}  // namespace
