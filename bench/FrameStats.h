#pragma once
// Per-frame timing of a benchmark: each frame is timed on its own, so that a run reports its
// median, 95th percentile and worst frame besides Google Benchmark's mean. With `--json` every
// measured size also prints one JSON line at the end of the run, for scripts that read growth.
// Each frame's processor time (all the program's threads) is kept beside its wall time: on a
// shared machine a wall-time spike may be another program's, a processor-time one is the frame's.
// Repeated runs of one size in one process (--benchmark_repetitions) also report each frame's
// fastest run (`own_...`): the frame's own cost, with what other programs did to it left out.

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

class FrameStats {
public:
    void begin() {
        cpuStart_ = processCpuMs();
        start_ = std::chrono::steady_clock::now();
    }
    // The frame's milliseconds.
    double end() {
        frames_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
        cpuFrames_.push_back(processCpuMs() - cpuStart_);
        return frames_.back();
    }
    // Processor time of every thread of the program so far, milliseconds.
    static double processCpuMs();
    // Sets the median_ms, p95_ms and worst_ms counters and keeps the run for the JSON lines.
    // `perUnit` names a counter of microseconds of wall time per unit of `size` (per animal), the
    // same figure in the console and in the JSON line.
    void report(benchmark::State& state, const std::string& name, long size, const char* perUnit = nullptr);
    // A figure of the run besides the frames (live animals, restarts), shown as a counter and in
    // the JSON line; call before `report`.
    void note(const std::string& key, double value) { notes_.emplace_back(key, value); }

private:
    std::chrono::steady_clock::time_point start_;
    double cpuStart_ = 0.0;
    std::vector<double> frames_;
    std::vector<double> cpuFrames_;
    std::vector<std::pair<std::string, double>> notes_;
};

// The `own_...` counters of the run that reported last, over its repetitions so far: right after
// a benchmark's last repetition, when Google Benchmark reports its aggregate rows, the final ones.
struct OwnFigures {
    std::string name;
    long size = 0;
    int runs = 0;
    std::map<std::string, double> counters;
};
const OwnFigures& lastOwnFigures();

// Prints the JSON line of every run that reported, the last run of each name and size.
void printJsonLines();
// Prints, for every size both measured, the mean frame of `engine` over that of `baseline`.
void printRatios(const std::string& engine, const std::string& baseline);

}  // namespace bench
