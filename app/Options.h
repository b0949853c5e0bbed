#pragma once
// The command line of `hunt`.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string command = "play";  // play, script, bench, validate, soak, levels, help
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
    std::optional<int> maxFps;              // windowed frame cap; 0 leaves it to vsync alone
    std::optional<std::string> scriptFile;  // windowed: a scenario whose steps run before the window takes over
    std::map<std::string, long> benchArgs;  // --components N, --agents N ...
    // hunt levels
    int seeds = 20;
    std::string levelsList;  // "1,2,3"; empty: every level
    std::string skillsList;  // "novice,expert"; empty: every skill
    std::optional<std::string> outFile;
    int jobs = 0;            // runs at once; 0: one per core, at most 6
    bool requireWin = false; // exit 1 when a level was never won
    bool help = false;
};

// Parses argv; on a mistake returns nullopt with the message in `error`. `usageError` is set
// when the mistake is an unknown command, option or argument (rather than a bad value).
std::optional<Options> parseOptions(int argc, char** argv, std::string& error, bool* usageError = nullptr);
bool isCommand(const std::string& word);
std::string usage(const std::string& command);

}  // namespace app
