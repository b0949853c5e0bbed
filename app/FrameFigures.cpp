/*
 * Reduces frame samples to averages, a frame rate and a percentile. Each sample goes into two
 * lists: one becomes a JSON row and is emptied about once a second, the other grows for the whole
 * run until the report. Both pass through the same summary, so their keys agree.
 */
#include "app/FrameFigures.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace app {

double FrameFigures::percentile99(std::vector<double> ms) {
    if (ms.empty()) return 0.0;
    // 60 samples give index 59, the slowest; 150 give 148, the second slowest. nth_element
    // reorders the vector, hence the copy taken by value.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * double(ms.size()))) - 1;
    std::nth_element(ms.begin(), ms.begin() + std::ptrdiff_t(rank), ms.end());
    return ms[rank];
}

nlohmann::json FrameFigures::summary(const std::vector<FrameSample>& frames, double seconds) const {
    double busy = 0.0, draws = 0.0, triangles = 0.0, scale = 0.0;
    std::vector<double> ms;
    for (const FrameSample& f : frames) {
        busy += f.busyMs;
        draws += f.drawCalls;
        triangles += double(f.triangles);
        scale += f.renderScale;
        ms.push_back(f.busyMs);
    }
    // At least 1, so that no frames give zeros and not a division by zero.
    const double n = std::max<double>(1.0, double(frames.size()));
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    return {
        {"frames", frames.size()},
        {"fps", round2(seconds > 0.0 ? double(frames.size()) / seconds : 0.0)},
        {"frameMs", round2(busy / n)},
        {"p99Ms", round2(percentile99(ms))},
        {"drawCalls", std::lround(draws / n)},
        {"triangles", std::lround(triangles / n)},
        {"renderScale", round2(scale / n)},
        {"quality", frames.empty() ? std::string() : frames.back().quality},
    };
}

std::optional<std::string> FrameFigures::add(const FrameSample& frame, double now) {
    if (!secondStart_) secondStart_ = now;
    if (!runStart_) runStart_ = now;
    second_.push_back(frame);
    run_.push_back(frame);
    runEnd_ = now;
    if (now - *secondStart_ < 1.0) return std::nullopt;
    // Divides by the time that really passed: 50 frames in 1.25 seconds are 40 fps.
    const nlohmann::json row = summary(second_, now - *secondStart_);
    seconds_.push_back(row);
    second_.clear();
    secondStart_ = now;
    return fmt::format(
        "stats: {:.0f} fps, frame {:.2f} ms (99th percentile {:.2f} ms), {} draw calls, {} triangles, "
        "render scale {:.2f} ({})",
        row["fps"].get<double>(), row["frameMs"].get<double>(), row["p99Ms"].get<double>(),
        row["drawCalls"].get<long>(), row["triangles"].get<long>(), row["renderScale"].get<double>(), frame.quality);
}

nlohmann::json FrameFigures::report() const {
    // Frames since the last full second count in "run" but have no row in "seconds".
    return {{"seconds", seconds_}, {"run", summary(run_, runStart_ ? runEnd_ - *runStart_ : 0.0)}};
}

}  // namespace app
