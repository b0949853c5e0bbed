#include "app/PlayCommand.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/Report.h"
#include "app/ScenarioRunner.h"
#include "app/WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/progress/GameSetup.h"

namespace app {

namespace {

int runHeadless(const Options& o) {
    GameSession session(o, GameSession::Store::File);
    const std::string start = engine::Settings::text("startScene", "Splash");
    if (!session.world().loadSceneNow(start)) {
        std::fprintf(stderr, "hunt: the first scene '%s' did not load\n", start.c_str());
        return 1;
    }
    const double limit = o.seconds.value_or(10.0);
    while (engine::Time::realtime() < limit && !engine::Platform::quitRequested()) session.step();
    const auto summary = fmt::format("result={} scene={} time={:.1f}s frames={}", game::levelResult(),
                                     session.world().activeSceneName(), engine::Time::realtime(),
                                     engine::Time::frameCount());
    std::printf("%s\n", summary.c_str());
    if (o.reportFile) {
        std::ofstream out(*o.reportFile);
        out << buildReport(session.world(), session.store(), {}).dump(2) << "\n";
    }
    return 0;
}

}  // namespace

int runPlay(const Options& o) {
    if (o.headless) return runHeadless(o);
    return runWindowed(o);
}

}  // namespace app
