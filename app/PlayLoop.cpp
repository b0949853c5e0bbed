#include "app/PlayLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/KeyHint.h"
#include "app/MouseCapture.h"
#include "app/ReplaySession.h"
#include "app/Report.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "fpskit/PlayerCharacter.h"
#include "game/progress/GameSetup.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/PrefKeys.h"

#include <fmt/format.h>

namespace app {

PlayLoop::PlayLoop(GameSession& session, PlayLoopDef def)
    : session_(session), def_(def), walker_(def.level, def.continueAfterLevel, def.savedLevel) {}

bool PlayLoop::running() {
    // A replay ends with its frames, as the recording did (a quit among them).
    if (def_.player) return def_.player->more();
    if (engine::Platform::quitRequested()) return false;
    if (def_.untilLevelEnds && frames_ > 0 && game::LevelOutcome::state() != game::LevelOutcome::State::Playing) {
        bareSteps(0.5);  // let the end sequence run its first steps
        return false;
    }
    return !def_.seconds || engine::Time::realtime() < *def_.seconds;
}

void PlayLoop::bareSteps(double seconds) {
    const long frames = std::lround(seconds * session_.options().fps);
    for (long i = 0; i < frames; ++i) {
        const double dt = session_.stepSeconds();
        session_.step(dt);
        if (def_.recorder) def_.recorder->frame(dt, true);
    }
}

void PlayLoop::step(double dt) {
    if (def_.player) {
        if (!def_.player->more()) return;
        const ReplayFrame frame = def_.player->next(session_);
        dt = frame.dt;
        if (frame.bare) {
            session_.step(dt);
            return;
        }
    } else if (def_.recorder) {
        dt = def_.recorder->step(dt);
    }
    stepped_ = session_.world().activeSceneName();
    ++frames_;
    session_.step(dt);
    if (def_.recorder && !def_.player) def_.recorder->frame(dt, false);
    if (def_.headless) shown();
    if (def_.bot) walker_.step(session_.world());
    // The keys are shown once, in the window, when the player can first look around.
    const auto* player = fpskit::PlayerCharacter::current.get();
    if (def_.window && player && player->isActiveAndEnabled() && MouseCapture::playable())
        showKeyHintOnce(engine::Time::realtime());
}

std::string PlayLoop::summary(int coinsBefore) const {
    const int coins = engine::Prefs::getInt(game::keys::Score, 0) - coinsBefore;
    // The hit points left say how hard the level was; none once the player is gone (a menu).
    const auto hitPoints = playerHitPoints();
    auto line = fmt::format("result={} level={} kills={} coins={:+d} time={:.1f}s hp={}", game::levelResult(),
                            engine::Prefs::getInt(game::keys::Level, 1), game::LevelOutcome::kills(), coins,
                            engine::Time::realtime(), hitPoints ? std::to_string(*hitPoints) : "none");
    if (def_.bot) line += " skill=" + botSkillName();
    // Full-screen adverts the player sat through, to see what the network's frequency cap leaves.
    line += fmt::format(" ads={} scene={}", session_.ads().fullScreenShown(), session_.world().activeSceneName());
    return line;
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
