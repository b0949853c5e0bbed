#pragma once
// Whole headless runs around a replay: playing a recording again to its end (`hunt play --replay
// --headless`, `hunt soak`), and recording the bot on one level (`hunt soak`'s check each cycle).

#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ReplayFile.h"

namespace app {

struct ReplayOutcome {
    int code = 0;         // the run's own (report, log), 1 when it failed
    bool same = false;    // the summary, the player's place and the store match the recording
    std::string summary;  // the replay's summary line
    std::string verdict;  // what the comparison says, one line or more
};

// Plays `replay` headless on a store in memory; `given` adds the log and report.
ReplayOutcome replayHeadlessRun(const Options& given, const ReplayFile& replay);

// The bot plays `level` headless from a store in memory, recorded; the summary goes in `summary`.
// None with the reason when it cannot start.
std::optional<ReplayFile> recordBotLevel(const Options& given, int level, std::string& summary, std::string& error);

}  // namespace app
