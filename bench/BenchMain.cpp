// hunt-bench: the Google Benchmark functions of `hunt bench NAME`, which runs this program with the
// words after `bench`. It takes the same options as `hunt bench`.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Options.h"
#include "bench/BenchArgs.h"
#include "bench/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace {

int runBench(const app::Options& o, const char* argv0) {
    if (o.positional.empty()) {
        std::fprintf(stderr, "%s", app::usage("bench").c_str());
        return 1;
    }
    for (const auto& [k, v] : o.benchArgs) bench::setArg(k, v);
    engine::Log::setEcho(false);
    std::string filter = "--benchmark_filter=^" + o.positional[0] + "/";
    // The bare baseline runs beside the engine's own animals on request.
    const bool baseline = o.positional[0] == "animals" && bench::arg("baseline", 0);
    if (baseline) filter = "--benchmark_filter=^animals(_baseline)?/scaling/";
    // Benchmarks measured per level take the level as their last argument (`bot/level/8`).
    if (o.level) filter += ".*/" + std::to_string(*o.level) + "(/|$)";
    std::vector<std::string> args = {argv0, filter};
    for (size_t i = 1; i < o.positional.size(); ++i) args.push_back(o.positional[i]);
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    int argc = static_cast<int>(cargs.size());
    benchmark::Initialize(&argc, cargs.data());
    const size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bench::arg("json", 0)) bench::printJsonLines();
    if (baseline) bench::printRatios("animals/scaling", "animals_baseline/scaling");
    if (ran == 0) {
        const std::string atLevel = o.level ? " at level " + std::to_string(*o.level) : "";
        std::fprintf(stderr, "hunt bench: no benchmark named %s%s\n", o.positional[0].c_str(), atLevel.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Assets::setExecutable(argv[0]);
    std::vector<std::string> words = {argv[0], "bench"};
    for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
    std::vector<char*> cwords;
    for (auto& w : words) cwords.push_back(w.data());
    std::string error;
    bool usageError = false;
    const auto options = app::parseOptions(static_cast<int>(cwords.size()), cwords.data(), error, &usageError);
    if (!options) {
        std::fprintf(stderr, "hunt bench: %s\n\n%s", error.c_str(), app::usage("bench").c_str());
        return usageError ? 2 : 1;
    }
    if (options->help) {
        std::printf("%s", app::usage("bench").c_str());
        return 0;
    }
    try {
        return runBench(*options, argv[0]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hunt bench: %s\n", e.what());
        return 1;
    }
}
