#pragma once
// The command line of `hunt`: each command with its own options (see Options.cpp for the table).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string command = "play";  // play, script, bench, validate, soak, levels, help
    std::optional<std::string> prefsPath;
    uint64_t seed = 1;
    bool seedGiven = false;
    int fps = 60;
    bool offline = false;
    bool headless = false;
    bool bot = false;
    std::string botSkill = "average";  // novice, average or expert
    std::optional<int> level;
    std::optional<double> seconds;   // headless play: how long to run
    std::optional<double> minutes;   // soak: how long to run, wall time
    std::optional<double> interval;  // soak: seconds of wall time between memory reports
    std::optional<std::string> settingsFile;
    std::optional<std::string> logFile;
    std::optional<std::string> reportFile;
    std::optional<std::string> assetsDir;
    std::optional<std::string> remoteConfigUrl;  // where the remote configuration is fetched from
    std::optional<std::string> screenshot;       // windowed: save a PNG of the first frames and quit
    std::optional<int> maxFps;                   // windowed frame cap; 0 leaves it to vsync alone
    bool stats = false;                          // windowed: frame figures once a second
    std::optional<std::string> scriptFile;       // windowed: a scenario whose steps run before the window takes over
    std::optional<std::string> recordFile;       // play: write a replay of the session
    std::optional<std::string> replayFile;       // play: play a recorded session again
    // hunt script
    std::optional<std::string> scenarioFile;
    bool reference = false;  // print the scenario reference instead
    // hunt bench: every word after "bench", untouched (the benchmarks parse them)
    std::vector<std::string> benchArgs;
    // hunt levels
    int seeds = 20;
    std::string levelsList;  // "1,2,3"; empty: every level
    std::string skillsList;  // "novice,expert"; empty: every skill
    std::optional<std::string> outFile;
    int jobs = 0;             // runs at once; 0: one per core, at most 6
    bool requireWin = false;  // exit 1 when a level was never won
    // hunt help [COMMAND]
    std::string helpTopic;
};

// What the command line asked for.
struct CommandLine {
    enum class Outcome {
        Run,         // `options` holds the command
        Help,        // print `text` and exit 0
        UsageError,  // an unknown command, an unknown option or one of another command, a stray argument: exit 2
        BadValue,    // a value that cannot be used: exit 1
    };
    Outcome outcome = Outcome::Run;
    Options options;
    std::string text;   // the help, or what was wrong
    std::string usage;  // after a usage mistake, the help of the command it was made with
};

CommandLine parseCommandLine(int argc, char** argv);
bool isCommand(const std::string& word);
// The help of one command; of all of them for "" ("bench" is the benchmarks' own, see bench/BenchCommand).
std::string usage(const std::string& command);

}  // namespace app
