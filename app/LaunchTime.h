#pragma once
// How long ago the process started (10 ms steps: the kernel counts in clock ticks), for the
// cold-start figures in the log.

#include <set>
#include <string>

namespace app {

double msSinceLaunch();

// Logs "scene NAME first drawn after N ms" the first time each scene name shows a frame.
class FirstFrames {
public:
    void shown(const std::string& scene);

private:
    std::set<std::string> seen_;
};

}  // namespace app
