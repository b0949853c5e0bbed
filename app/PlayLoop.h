#pragma once
// The frame loop's work that headless and windowed play share: each frame the world steps, the
// store counts its quiet delay and the bot (when it plays) walks the menus; the first frame of
// each scene is logged; a run stops at a quit, at its time limit or, when asked, at the level's
// end; and at the end the report is written, progress saved and the log checked, each failure
// failing the run. What only the window does (events, drawing, pacing) stays in the window.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LaunchTime.h"
#include "app/MenuWalker.h"

namespace engine {
class SceneObject;
}

namespace app {

class GameSession;
class ReplayPlayer;
class ReplayRecorder;

struct PlayLoopDef {
    bool bot = false;                    // the bot plays and walks the menus
    std::optional<int> level;            // the level button it picks (none: the highest unlocked)
    bool continueAfterLevel = true;      // it presses Next (or Replay) at a level's end
    bool savedLevel = false;             // without `level`, it picks the saved "level"
    std::optional<double> seconds;       // stop after this much game time
    bool untilLevelEnds = false;         // stop once the level is won or lost (after its first half second)
    bool headless = false;               // each frame counts as shown once stepped (no screen to wait for)
    bool window = false;                 // the window's own per-frame work (the key hint) runs after each frame
    ReplayRecorder* recorder = nullptr;  // records each frame and the inputs before it
    ReplayPlayer* player = nullptr;      // plays recorded frames instead; the run ends with them
};

class PlayLoop {
public:
    PlayLoop(GameSession& session, PlayLoopDef def);

    // False once the run should stop: a quit, the time limit, or the level's end when asked.
    bool running();
    // One frame of `dt` seconds of game time (of the recording's, when replaying).
    void step(double dt);
    // The frame just stepped is on screen (the window, after presenting it).
    void shown();

    // The end of the run: the report (`--report`, with the buttons that show, `hidden` left out),
    // the save and the log file. Returns the exit code, 1 when any of them failed (each failure
    // said on stderr with the file and the cause).
    int finish(const std::vector<const engine::SceneObject*>& hidden = {}, const nlohmann::json& frameStats = {});

    // The run's one-line summary: result, level, kills, coins since `coinsBefore`, time, hit points,
    // the bot's skill, full-screen adverts and the scene.
    std::string summary(int coinsBefore) const;

private:
    void bareSteps(double seconds);
    GameSession& session_;
    PlayLoopDef def_;
    MenuWalker walker_;
    FirstFrames firstFrames_;
    std::string stepped_;  // the scene that ran the last frame
    long frames_ = 0;
};

// The live player's hit points, rounded; none without a player.
std::optional<int> playerHitPoints();

}  // namespace app
