#include "bench/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <utility>

#include <time.h>

#include <nlohmann/json.hpp>

namespace bench {

namespace {
// Keyed by name and size, so printing goes by name and then by rising size. Being a local static,
// the map is built on first use.
std::map<std::pair<std::string, long>, nlohmann::json>& runs() {
    static std::map<std::pair<std::string, long>, nlohmann::json> r;
    return r;
}

// Nearest rank, without interpolation; the input must already be in ascending order. For 600
// frames and p = 0.95, 0.95 * 599 + 0.5 = 569.55, so index 569 is returned. With four values the
// median is index 2, the upper of the middle pair.
double percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0.0;
    const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5));
    return sorted[i];
}
double mean(const std::vector<double>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// Each frame's fastest time over the runs of one benchmark and size so far.
struct Fastest {
    int runs = 0;
    std::vector<double> frames;
};
std::map<std::pair<std::string, long>, Fastest>& fastest() {
    static std::map<std::pair<std::string, long>, Fastest> f;
    return f;
}
OwnFigures& lastOwn() {
    static OwnFigures f;
    return f;
}
}  // namespace

const OwnFigures& lastOwnFigures() { return lastOwn(); }

double FrameStats::processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void FrameStats::report(benchmark::State& state, const std::string& name, long size, const char* perUnit) {
    if (frames_.empty()) return;
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    const double mean = bench::mean(sorted);
    const double median = percentile(sorted, 0.5), p95 = percentile(sorted, 0.95), p99 = percentile(sorted, 0.99);
    const double worst = sorted.back();
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["worst_ms"] = worst;
    nlohmann::json line = {{"bench", name},
                           {"size", size},
                           {"frames", sorted.size()},
                           {"mean_ms", mean},
                           {"median_ms", median},
                           {"p95_ms", p95},
                           {"p99_ms", p99},
                           {"worst_ms", worst},
                           {"worst_over_mean", mean > 0 ? worst / mean : 0.0},
                           {"p99_over_mean", mean > 0 ? p99 / mean : 0.0}};
    if (perUnit && size > 0) {
        // Wall time: with the crowd stepping on its own thread, the main thread's processor time
        // is only a part of the frame.
        line[perUnit] = mean * 1000.0 / static_cast<double>(size);
        state.counters[perUnit] = line[perUnit].get<double>();
    }
    // Which frame it was (from 1), to tell a spike that comes back at a time from the machine's jitter.
    line["worst_frame"] = std::max_element(frames_.begin(), frames_.end()) - frames_.begin() + 1;
    // The work of the frame: processor time, which another program's load does not lengthen.
    const double cpuMean = bench::mean(cpuFrames_);
    const double cpuWorst = cpuFrames_.empty() ? 0.0 : *std::max_element(cpuFrames_.begin(), cpuFrames_.end());
    state.counters["process_cpu_worst_ms"] = cpuWorst;
    line["process_cpu_mean_ms"] = cpuMean;
    line["process_cpu_worst_ms"] = cpuWorst;
    line["process_cpu_worst_over_mean"] = cpuMean > 0 ? cpuWorst / cpuMean : 0.0;
    for (const auto& [key, value] : notes_) {
        state.counters[key] = value;
        line[key] = value;
    }
    // Repeated runs (--benchmark_repetitions) replay the same frames: same seed, same work. A
    // frame's fastest run is its own cost; a frame that another program held up is slow in one
    // run only, and drops out.
    Fastest& f = fastest()[{name, size}];
    if (f.runs == 0 || f.frames.size() != frames_.size()) {
        f.runs = 1;
        f.frames = frames_;
    } else {
        ++f.runs;
        for (size_t i = 0; i < frames_.size(); ++i) f.frames[i] = std::min(f.frames[i], frames_[i]);
    }
    if (f.runs > 1) {
        std::vector<double> own = f.frames;
        std::sort(own.begin(), own.end());
        const double ownMean = bench::mean(own);
        line["runs"] = f.runs;
        line["own_mean_ms"] = ownMean;
        line["own_p99_ms"] = percentile(own, 0.99);
        line["own_worst_ms"] = own.back();
        line["own_worst_over_mean"] = ownMean > 0 ? own.back() / ownMean : 0.0;
        line["own_worst_frame"] = std::max_element(f.frames.begin(), f.frames.end()) - f.frames.begin() + 1;
        state.counters["own_worst_ms"] = own.back();
        lastOwn() = {name, size, f.runs, {{"own_worst_ms", own.back()}}};
    } else {
        lastOwn() = {name, size, f.runs, {}};
    }
    runs()[{name, size}] = std::move(line);
}

void printRatios(const std::string& engine, const std::string& baseline) {
    for (const auto& [key, line] : runs()) {
        if (key.first != engine) continue;
        auto other = runs().find({baseline, key.second});
        if (other == runs().end()) continue;
        const double e = line["mean_ms"].get<double>(), b = other->second["mean_ms"].get<double>();
        std::printf("%s over %s at %ld: %.2f ms / %.2f ms = %.2fx\n", engine.c_str(), baseline.c_str(), key.second, e,
                    b, b > 0 ? e / b : 0.0);
    }
}

void printJsonLines() {
    for (const auto& [key, line] : runs()) std::printf("%s\n", line.dump().c_str());
}

}  // namespace bench
