// Two runs of the game at once, each on a thread of its own, play as each plays alone: nothing of
// one run (its time, randomness, store, log, class-wide instances or handles) reaches the other.
// Under ThreadSanitizer this is also the check that they share no state unguarded.

#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/LevelStart.h"
#include "app/MenuWalker.h"
#include "app/Report.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "fpskit/PlayerCharacter.h"
#include "game/progress/GameSetup.h"
#include "game/progress/LevelOutcome.h"

namespace {

constexpr double kGameSeconds = 25.0;  // enough for the bot to kill and be bitten; a level may end sooner

struct Outcome {
    std::string summary;
    nlohmann::json store;
};

// The bot plays `level` from a fresh store in memory, as `hunt levels` starts a run.
Outcome play(int level, uint64_t seed) {
    app::Options o;
    o.headless = true;
    o.seed = seed;
    o.offline = true;
    app::GameSession session(o, app::GameSession::Store::Memory);
    engine::Log::setEcho(false);
    std::string error;
    if (!app::startBotLevel(session, level, "average", error)) return {"did not start: " + error, {}};
    app::MenuWalker walker(level, false);
    while (game::LevelOutcome::state() == game::LevelOutcome::State::Playing &&
           engine::Time::realtime() < kGameSeconds) {
        session.step();
        walker.step(session.world());
    }
    const auto* player = fpskit::PlayerCharacter::current.get();
    Outcome out;
    out.summary = fmt::format("result={} kills={} frames={} time={:.3f} hp={} scene={} log={}", game::levelResult(),
                              game::LevelOutcome::kills(), engine::Time::frameCount(), engine::Time::realtime(),
                              player ? fmt::format("{:.2f}", player->hitPoints) : "none",
                              session.world().activeSceneName(), engine::Log::lines().size());
    out.store = app::prefsReport(session.store());
    return out;
}

TEST(TwoSessions, RunSideBySideAsEachRunsAlone) {
    const Outcome aloneA = play(1, 3);
    const Outcome aloneB = play(2, 8);
    ASSERT_NE(aloneA.summary, aloneB.summary) << "the two runs must differ to show they stay apart";
    EXPECT_GT(aloneA.store.value("score", nlohmann::json::object()).value("value", 0), 0) << aloneA.summary;

    Outcome a, b;
    std::thread first([&] { a = play(1, 3); });
    std::thread second([&] { b = play(2, 8); });
    first.join();
    second.join();
    EXPECT_EQ(a.summary, aloneA.summary);
    EXPECT_EQ(b.summary, aloneB.summary);
    EXPECT_EQ(a.store, aloneA.store);
    EXPECT_EQ(b.store, aloneB.store);
}

}  // namespace
