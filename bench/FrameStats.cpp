#include "bench/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <utility>

#include <nlohmann/json.hpp>

namespace bench {

namespace {
std::map<std::pair<std::string, long>, nlohmann::json>& runs() {
    static std::map<std::pair<std::string, long>, nlohmann::json> r;
    return r;
}

double percentile(std::vector<double> sorted, double p) {
    if (sorted.empty()) return 0.0;
    const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5));
    return sorted[i];
}
}  // namespace

void FrameStats::report(benchmark::State& state, const std::string& name, long size, const char* perUnit) {
    if (frames_.empty()) return;
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    const double median = percentile(sorted, 0.5), p95 = percentile(sorted, 0.95), worst = sorted.back();
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["worst_ms"] = worst;
    nlohmann::json line = {{"bench", name}, {"size", size},     {"frames", sorted.size()}, {"mean_ms", mean},
                           {"median_ms", median}, {"p95_ms", p95}, {"worst_ms", worst},
                           {"worst_over_mean", mean > 0 ? worst / mean : 0.0}};
    if (perUnit && size > 0) line[perUnit] = mean * 1000.0 / static_cast<double>(size);
    runs()[{name, size}] = std::move(line);
}

void printJsonLines() {
    for (const auto& [key, line] : runs()) std::printf("%s\n", line.dump().c_str());
}

}  // namespace bench
