#pragma once
// Recording a session and playing it again. The recorder listens at the input tap
// (engine/core/InputTap.h) and writes each frame with the inputs handed over before it; the
// player feeds them back in the same order before the same frame, with the same time step, into a
// session set up as the recording's was (seed, settings, starting store, clock, reachability,
// remote configuration), so that the run ends as the recording did.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/ReplayFile.h"

namespace engine {
class PrefStore;
}

namespace app {

class GameSession;

// Every key of the store, sorted: [[key, "int"|"float"|"text", value], ...].
nlohmann::json storeEntries(const engine::PrefStore& store);
// Replaces what the store holds with `entries` (as storeEntries writes them).
void fillStore(engine::PrefStore& store, const nlohmann::json& entries);

// What the session starts from, to record it: call before the first scene loads. Pins the clock to
// now so that it runs on with the game's time, as the replay's will.
struct ReplayStart {
    std::string scene;  // the first scene to load
    bool window = false;
    bool bot = false;
    std::string botSkill;
    std::optional<int> level;
    bool continueAfterLevel = true;
};
nlohmann::json replayHeader(GameSession& session, const ReplayStart& start);

class ReplayRecorder {
public:
    ReplayRecorder(GameSession& session, nlohmann::json header);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The time step to step a frame of `dt` with (the window's as the file keeps it).
    double step(double dt) const;
    // One frame just stepped with `dt`: the inputs noted before it, and what came from outside
    // during it.
    void frame(double dt, bool bare);
    // The file: the header, the frames and the ending (the summary line and the store now).
    ReplayFile finish(const std::string& summary);

private:
    GameSession& session_;
    nlohmann::json header_;
    ReplayFrameWriter writer_;
    std::vector<engine::TapEvent> pending_;
    uint64_t inputs_ = 0;
    int remoteListener_ = -1;
    nlohmann::json remoteDocument_;  // the last one written
};

class ReplayPlayer {
public:
    explicit ReplayPlayer(ReplayFile replay);
    const ReplayFile& replay() const { return replay_; }
    // Whether a frame is left.
    bool more();
    // The next frame, its inputs handed to the game already.
    ReplayFrame next(GameSession& session);
    uint64_t played() const { return played_; }
    uint64_t inputs() const { return inputs_; }

private:
    ReplayFile replay_;
    ReplayFrameReader reader_;
    std::optional<ReplayFrame> ahead_;
    uint64_t played_ = 0;
    uint64_t inputs_ = 0;
};

// The options a replay runs with: the recording's, with what the command line adds that does not
// change play (the log, the report, the assets, the window's frame cap and its last picture).
Options replayOptions(const ReplayFile& replay, const Options& given);
// Sets a fresh session (of replayOptions) up as the recording started: settings, store, clock,
// reachability, remote configuration, adverts, the bot. False with the reason.
bool prepareReplay(GameSession& session, const ReplayFile& replay, std::string& error);
// After the run: prints whether the summary and the store match the recording's; false when not.
bool compareReplay(GameSession& session, const ReplayFile& replay, const std::string& summary, std::string& report);

}  // namespace app
