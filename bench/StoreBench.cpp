// Costs of the preference store: a write the game makes every frame, and a full durable flush.

#include "bench/BenchArgs.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void storeWrite(benchmark::State& state) {
    engine::PrefStore store;
    // The key exists before timing starts, so the loop measures overwriting, not the first
    // insertion. Counting up from 1 means no write repeats the stored value.
    store.setInt("score", 0);
    std::int32_t v = 0;
    for (auto _ : state) {
        store.setInt("score", ++v);
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(storeWrite)->Name("store/write");

void storeFlush(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "hunt-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl itself, so the path must be read from tmpl after this
    // call.
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path dir(tmpl);
    engine::Log::setEcho(false);
    {
        // The inner scope destroys the store before its directory is removed.
        engine::PrefStore store(dir / "prefs.json");
        const long keys = bench::arg("keys", 200);
        for (long k = 0; k < keys; ++k) {
            const std::string key = "key" + std::to_string(k);
            // The three types take turns by key number: the default 200 keys make 67 ints, 67
            // floats and 66 strings.
            switch (k % 3) {
                case 0: store.setInt(key, static_cast<int>(k) * 37); break;
                case 1: store.setFloat(key, static_cast<float>(k) * 0.37f); break;
                default: store.setString(key, "text value " + std::to_string(k)); break;
            }
        }
        std::int32_t v = 0;
        for (auto _ : state) {
            // A changed value before each flush, so there is something new to write every time.
            store.setInt("counter", ++v);
            if (!store.flush()) {
                state.SkipWithError("flush failed");
                break;
            }
        }
    }
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing.
    fs::remove_all(dir, ec);
}
BENCHMARK(storeFlush)
    ->Name("store/flush200")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
