#include "app/SoakCommand.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/PlayLoop.h"
#include "app/ReplayRun.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "fpskit/PlayerCharacter.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/PrefKeys.h"

namespace app {
namespace {

// The second number in statm is the resident set in pages: 25600 pages of 4096 bytes give 100 MB.
// An unreadable file gives 0 and the soak goes on.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Gives 0 without a level manager; the loop then never presses Next, and a trip to the menu puts
// the saved level back to 1.
int levelCount(const game::GameManager& manager) {
    const auto* levels = manager.levelManager.get();
    return levels ? static_cast<int>(levels->Levels.size()) : 0;
}

}  // namespace

int runSoak(const Options& o) {
    Options options = o;
    options.headless = true;
    options.command = "play";  // the same log cap and wiring as a long game
    // The soak never touches the player's saved progress unless a file is named.
    GameSession session(options, options.prefsPath ? GameSession::Store::File : GameSession::Store::Memory);
    std::string error;
    if (!setBotEnabled(true, error)) {
        std::fprintf(stderr, "hunt soak: %s\n", error.c_str());
        return 1;
    }
    // The soak's own lines stay readable on the terminal; a --log file still gets every game line.
    if (!o.logFile) engine::Log::setEcho(false);
    const std::string start = engine::Settings::text("startScene", "MainMenu");
    if (!session.world().loadSceneNow(start)) {
        std::fprintf(stderr, "hunt soak: the first scene '%s' did not load\n", start.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const double minutes = o.minutes.value_or(10.0);
    const double every = o.interval.value_or(30.0);
    double nextReport = 0.0;
    int levels = 0, won = 0, lost = 0, menus = 0, replays = 0, checked = 0, diverged = 0;
    // Each cycle the level just played is recorded once more on a run of its own and played
    // again from the recording, which must end the same.
    auto checkReplay = [&](int level) {
        Options run = o;
        run.seed = o.seed + uint64_t(levels);
        std::string summary, error;
        const auto recording = recordBotLevel(run, level, summary, error);
        ++checked;
        if (!recording) {
            ++diverged;
            std::printf("soak: level %d (seed %llu) could not be recorded: %s\n", level,
                        static_cast<unsigned long long>(run.seed), error.c_str());
            return;
        }
        const ReplayOutcome again = replayHeadlessRun(run, *recording);
        if (again.same) return;
        ++diverged;
        std::printf("soak: the replay of level %d (seed %llu) diverged: %s\n  replayed: %s\n", level,
                    static_cast<unsigned long long>(run.seed), again.verdict.c_str(), again.summary.c_str());
    };
    // Through the menus as a player goes, into the saved level; the loop below ends each level.
    PlayLoopDef def;
    def.bot = true;
    def.continueAfterLevel = false;
    def.savedLevel = true;
    PlayLoop loop(session, def);
    double endedAt = -1.0, levelStarted = engine::Time::realtime();
    int choice = 0;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
        if (elapsed >= nextReport) {
            std::printf(
                "soak: %6.1f min rss=%.1f MB levels=%d won=%d lost=%d replays=%d menus=%d recorded=%d diverged=%d "
                "ads=%d scene=%s\n",
                elapsed / 60.0, residentMegabytes(), levels, won, lost, replays, menus, checked, diverged,
                session.ads().fullScreenShown(), session.world().activeSceneName().c_str());
            std::fflush(stdout);
            nextReport += every;
        }
        if (elapsed >= minutes * 60.0) break;
        loop.step(session.stepSeconds());

        auto* manager = game::GameManager::instance.get();
        if (!manager) continue;
        const auto state = game::LevelOutcome::state();
        const double now = engine::Time::realtime();
        if (state == game::LevelOutcome::State::Playing) {
            endedAt = -1.0;
            if (now - levelStarted < 300.0) continue;
            // A level the bot cannot finish is left through the menu.
            levelStarted = now;
            ++menus;
            manager->btn_MainMenu();
            continue;
        }
        if (endedAt < 0.0) {
            endedAt = now;
            ++levels;
            (state == game::LevelOutcome::State::Won ? won : lost) += 1;
            checkReplay(engine::Prefs::getInt(game::keys::Level, 1));
        }
        if (now - endedAt < 3.0) continue;  // let the end sequence show its panel
        endedAt = -1.0;
        levelStarted = now;
        // Round the three ways on: the next level, a replay, back to the menu (level 1 again
        // after the last one).
        switch (choice++ % 3) {
            case 0:
                if (state == game::LevelOutcome::State::Won && levelCount(*manager) > 0 &&
                    engine::Prefs::getInt(game::keys::Level, 1) < levelCount(*manager)) {
                    manager->btn_Next();
                    break;
                }
                [[fallthrough]];
            case 1:
                ++replays;
                manager->btn_Replay();
                break;
            default:
                ++menus;
                if (engine::Prefs::getInt(game::keys::Level, 1) >= levelCount(*manager))
                    engine::Prefs::setInt(game::keys::Level, 1);
                manager->btn_MainMenu();
                break;
        }
    }
    std::printf(
        "soak: done, %d levels (%d won, %d lost), %d replays, %d trips to the menu, %d recorded and replayed (%d "
        "diverged), ads=%d, rss=%.1f MB\n",
        levels, won, lost, replays, menus, checked, diverged, session.ads().fullScreenShown(), residentMegabytes());
    return diverged > 0 ? 1 : 0;
}

}  // namespace app
