#include "app/LaunchTime.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace app {
namespace {
// Taken while the program's statics are set up, before main runs.
const auto staticsReady = std::chrono::steady_clock::now();

// The process's start as the kernel recorded it (in clock ticks since boot), so that loading the
// program and its libraries counts too; nothing when /proc cannot tell.
double kernelMsSinceStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i < 22) continue;
        timespec now{};
        const long ticks = ::sysconf(_SC_CLK_TCK);
        if (ticks <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
        const double started = std::strtod(field.c_str(), nullptr) / double(ticks);
        return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - started) * 1000.0;
    }
    return -1.0;
}
}  // namespace

double msSinceLaunch() {
    const double kernel = kernelMsSinceStart();
    if (kernel >= 0.0) return kernel;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - staticsReady).count();
}

void FirstFrames::shown(const std::string& scene) {
    if (!seen_.insert(scene).second) return;
    engine::Log::info(fmt::format("scene {} first drawn after {:.0f} ms", scene, msSinceLaunch()));
}

}  // namespace app
