#pragma once
// The command line of `hunt`.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string command = "play";  // play, script, bench, validate, soak, help
    std::vector<std::string> positional;
    std::optional<std::string> prefsPath;
    uint64_t seed = 1;
    bool seedGiven = false;
    int fps = 60;
    bool offline = false;
    bool headless = false;
    bool bot = false;
    std::string botSkill = "average";  // novice, average or expert
    std::optional<int> level;
    std::optional<double> seconds;  // headless play: how long to run
    std::optional<double> minutes;  // soak: how long to run, wall time
    std::optional<double> interval;  // soak: seconds of wall time between memory reports
    std::optional<std::string> settingsFile;
    std::optional<std::string> logFile;
    std::optional<std::string> reportFile;
    std::optional<std::string> assetsDir;
    std::optional<std::string> remoteConfigUrl;  // where the remote configuration is fetched from
    std::optional<std::string> screenshot;  // windowed: save a PNG of the first frames and quit
    std::map<std::string, long> benchArgs;  // --components N, --agents N ...
    bool help = false;
};

// Parses argv; on a mistake returns nullopt with the message in `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage(const std::string& command);

}  // namespace app
