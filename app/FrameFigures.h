#pragma once
// The window's frame figures for `hunt play --stats`: each frame's draw calls, triangles, render
// scale and busy time (the processor's work on the frame, the pacer's sleep left out), summed up
// once a second in a line and, for the whole run, in the report.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct FrameSample {
    double busyMs = 0.0;
    int drawCalls = 0;
    long triangles = 0;
    float renderScale = 1.f;
    std::string quality;  // the Graphics level drawn at ("low" ...)
};

class FrameFigures {
public:
    // Adds a frame that ended `now` seconds into the run; after a second of frames, the line
    // that sums them up.
    std::optional<std::string> add(const FrameSample& frame, double now);
    // {"seconds": [one row a second], "run": the whole run}; each row has frames, fps, frameMs,
    // p99Ms, drawCalls, triangles, renderScale and quality.
    nlohmann::json report() const;

    // The 99th percentile of `ms` (the nearest rank); 0 for none.
    static double percentile99(std::vector<double> ms);

private:
    nlohmann::json summary(const std::vector<FrameSample>& frames, double seconds) const;

    std::vector<FrameSample> second_;
    std::vector<FrameSample> run_;
    std::optional<double> secondStart_;
    std::optional<double> runStart_;
    double runEnd_ = 0.0;
    nlohmann::json seconds_ = nlohmann::json::array();
};

}  // namespace app
