#pragma once
// How long ago the process started, for the cold-start figures in the log.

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
