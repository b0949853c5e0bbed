#include "app/PlayLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/Report.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "fpskit/PlayerCharacter.h"
#include "game/progress/LevelOutcome.h"

namespace app {

PlayLoop::PlayLoop(GameSession& session, PlayLoopDef def)
    : session_(session), def_(def), walker_(def.level, def.continueAfterLevel, def.savedLevel) {}

bool PlayLoop::running() {
    if (engine::Platform::quitRequested()) return false;
    if (def_.untilLevelEnds && frames_ > 0 && game::LevelOutcome::state() != game::LevelOutcome::State::Playing) {
        session_.stepFor(0.5);  // let the end sequence run its first steps
        return false;
    }
    return !def_.seconds || engine::Time::realtime() < *def_.seconds;
}

void PlayLoop::step(double dt) {
    stepped_ = session_.world().activeSceneName();
    ++frames_;
    session_.step(dt);
    if (def_.headless) shown();
    if (def_.bot) walker_.step(session_.world());
}

void PlayLoop::shown() { firstFrames_.shown(stepped_); }

int PlayLoop::finish(const std::vector<const engine::SceneObject*>& hidden, const nlohmann::json& frameStats) {
    const Options& o = session_.options();
    int code = 0;
    if (o.reportFile) {
        auto report = buildReport(session_.world(), session_.store(), {});
        report["buttons"] = buttonsReport(session_.world(), hidden);
        const auto hitPoints = playerHitPoints();
        report["hitPoints"] = hitPoints ? nlohmann::json(*hitPoints) : nlohmann::json(nullptr);
        if (def_.bot) report["botSkill"] = botSkillName();
        // Full-screen adverts the player sat through, and the requests the network's cap refused.
        report["ads"] = session_.ads().fullScreenShown();
        report["adsRefusedByCap"] = session_.ads().cappedRequests();
        if (!frameStats.is_null()) report["stats"] = frameStats;  // the window's --stats
        if (!writeReportFile(*o.reportFile, report)) code = 1;    // says which file and why
    }
    if (!session_.store().flush()) {
        std::fprintf(stderr, "hunt: progress was not saved: %s\n", session_.store().saveProblem().c_str());
        code = 1;
    }
    if (engine::Log::fileWriteFailed()) {
        std::fprintf(stderr, "hunt: cannot write the log file %s\n", o.logFile.value_or("").c_str());
        code = 1;
    }
    return code;
}

std::optional<int> playerHitPoints() {
    const auto* player = fpskit::PlayerCharacter::current.get();
    if (!player) return std::nullopt;
    return static_cast<int>(std::lround(std::max(player->hitPoints, 0.f)));
}

}  // namespace app
