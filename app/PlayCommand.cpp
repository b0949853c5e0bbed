#include "app/PlayCommand.h"

#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/LevelCount.h"
#include "app/PlayLoop.h"
#include "app/ReplayFile.h"
#include "app/ReplayRun.h"
#include "app/ReplaySession.h"
#include "app/WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Assets.h"
#include "game/progress/GameSetup.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/PrefKeys.h"

namespace app {

namespace {

int runHeadless(const Options& o) {
    GameSession session(o, GameSession::Store::File);
    if (o.bot) {
        std::string error;
        if (!setBotSkill(o.botSkill, error) || !setBotEnabled(true, error)) {
            std::fprintf(stderr, "hunt: %s\n", error.c_str());
            return 1;
        }
    }
    // With a level it is saved as the one to play. The bot goes there through the menus; without
    // the bot the level starts straight away.
    std::string start = engine::Settings::text("startScene", "Splash");
    if (o.level) {
        engine::Prefs::setInt(game::keys::Level, *o.level);
        if (!o.bot) start = "GamePlay";
        // The bot picks the level's button in level selection, which must be unlocked for that.
        if (o.bot && engine::Prefs::getInt(game::keys::LevelUnlock, 1) < *o.level) {
            engine::Log::info(fmt::format("bot: unlocks levels up to {} for --level", *o.level));
            engine::Prefs::setInt(game::keys::LevelUnlock, *o.level);
        }
    }
    std::unique_ptr<ReplayRecorder> recorder;
    if (o.recordFile)
        recorder = std::make_unique<ReplayRecorder>(session, replayHeader(session, {.scene = start,
                                                                                    .window = false,
                                                                                    .bot = o.bot,
                                                                                    .botSkill = o.botSkill,
                                                                                    .level = o.level,
                                                                                    .continueAfterLevel = !o.level}));
    if (!session.world().loadSceneNow(start)) {
        std::fprintf(stderr, "hunt: the first scene '%s' did not load\n", start.c_str());
        return 1;
    }
    const int coinsBefore = engine::Prefs::getInt(game::keys::Score, 0);
    // A bot on a level plays until the level ends (or ten minutes of game time pass).
    const bool untilEnd = o.bot && o.level && !o.seconds;
    PlayLoopDef def;
    def.bot = o.bot;
    def.level = o.level;
    def.continueAfterLevel = !o.level;
    def.seconds = o.seconds.value_or(untilEnd ? 600.0 : 10.0);
    def.untilLevelEnds = untilEnd;
    def.headless = true;
    def.recorder = recorder.get();
    PlayLoop loop(session, def);
    while (loop.running()) loop.step(session.stepSeconds());
    const std::string summary = loop.summary(coinsBefore);
    std::printf("%s\n", summary.c_str());
    int code = loop.finish();
    if (recorder) {
        std::string error;
        if (!writeReplay(*o.recordFile, recorder->finish(summary), error)) {
            std::fprintf(stderr, "hunt: %s\n", error.c_str());
            code = 1;
        }
    }
    return code;
}

// A recorded session again, headless, from its own start (the player's store is not touched).
int replayHeadless(const Options& given, const ReplayFile& replay) {
    const ReplayOutcome out = replayHeadlessRun(given, replay);
    if (out.summary.empty()) {
        std::fprintf(stderr, "hunt: %s\n", out.verdict.c_str());
        return 1;
    }
    std::printf("%s\n%s\n", out.summary.c_str(), out.verdict.c_str());
    return out.same ? out.code : 1;
}

}  // namespace

int runPlay(const Options& o) {
    if (o.replayFile) {
        if (o.recordFile || o.scriptFile || (o.screenshot && o.headless)) {
            std::fprintf(stderr,
                         "hunt: --replay plays a recording as it was: it takes no --record or --script (and "
                         "--screenshot, of its last frame, in the window only)\n");
            return 1;
        }
        std::string error;
        const auto replay = readReplay(*o.replayFile, error);
        if (!replay) {
            std::fprintf(stderr, "hunt: %s\n", error.c_str());
            return 1;
        }
        return o.headless ? replayHeadless(o, *replay) : replayWindowed(o, *replay);
    }
    // A scenario's steps run before the window's loop, outside what a recording can hold.
    if (o.recordFile && o.scriptFile) {
        std::fprintf(stderr, "hunt: --record cannot record a --script run (its steps are not inputs)\n");
        return 1;
    }
    if (o.level) {
        // A level the scene does not hold would only run the clock out; say so at once.
        const std::string scene = "GamePlay";
        std::string error;
        const auto held = levelsInScene(scene, error);
        if (!held) {
            std::fprintf(stderr, "hunt: cannot check --level %d: %s\n", *o.level, error.c_str());
            return 1;
        }
        // Saved, it would also send every later start nowhere.
        if (size_t(*o.level) > *held) {
            const std::string holds = *held == 0   ? "no levels"
                                      : *held == 1 ? "level 1 only"
                                                   : fmt::format("levels 1 to {}", *held);
            std::fprintf(stderr, "hunt: --level %d: the game has %s\n", *o.level, holds.c_str());
            return 1;
        }
    }
    if (o.headless) return runHeadless(o);
    return runWindowed(o);
}

}  // namespace app
