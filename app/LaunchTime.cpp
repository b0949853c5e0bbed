#include "app/LaunchTime.h"

#include <chrono>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace app {
namespace {
// Taken while the program's statics are set up, before main runs.
const auto launch = std::chrono::steady_clock::now();
}  // namespace

double msSinceLaunch() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launch).count();
}

void FirstFrames::shown(const std::string& scene) {
    if (!seen_.insert(scene).second) return;
    engine::Log::info(fmt::format("scene {} first drawn after {:.0f} ms", scene, msSinceLaunch()));
}

}  // namespace app
