// The bot's frame on each shipped level: "GamePlay" started straight at the level as `hunt levels`
// starts it (no menus, the bot at the default skill, a fixed seed), and every headless frame timed
// while the level is in play. A level that ends, won or lost, is started again untimed, so that
// every timed frame is one of the bot playing.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/LevelCount.h"
#include "app/LevelStart.h"
#include "app/MenuWalker.h"
#include "bench/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/animals/HitRouting.h"
#include "game/progress/LevelOutcome.h"

namespace {

constexpr int kShippedLevels = 9;
constexpr long kFrames = 7200;          // two minutes of play at 60 Hz: the longest level ends within it
constexpr double kFrameBudgetMs = 1.0;  // the bot's frame is to stay under it
constexpr int kStillLimit = 600;        // untimed frames in a row before a run gives up (offline: time stands still)

// This thread's processor time: a frame's own work, without the time the scheduler gave to
// others on a shared machine.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

app::Options benchOptions() {
    app::Options o;
    o.command = "bench";
    o.headless = true;
    o.seed = 1;
    return o;
}

// Frames with the level in play and time running; the briefing, an advert or the offline
// notice stop time, and the bot does nothing then.
bool playing() {
    return game::LevelOutcome::state() == game::LevelOutcome::State::Playing && engine::Time::timeScale() > 0.f;
}

// Every animal that walks the level now (counted or a spawn manager's), and those the bot hunts.
struct AnimalCount {
    size_t walking = 0;
    size_t hunted = 0;
};

AnimalCount countAnimals(engine::World& world) {
    AnimalCount c;
    world.forEachObject([&](engine::SceneObject& o) {
        if (o.layer() == game::kAnimalLayer && o.activeInHierarchy() && o.getComponent<engine::NavMeshAgent>())
            ++c.walking;
    });
    std::vector<engine::SceneObject*> hunted;
    game::collectLivingAnimals(hunted);
    c.hunted = hunted.size();
    return c;
}

// One play of the level, from its start to its end.
class LevelRun {
public:
    explicit LevelRun(int level)
        : session_(std::make_unique<app::GameSession>(benchOptions(), app::GameSession::Store::Memory)) {
        engine::Log::setCaptureLimit(20000);
        ok_ = app::startBotLevel(*session_, level, session_->options().botSkill, error_);
        // The first frame starts every component of the level: start-up, not play.
        if (ok_) session_->step();
        engine::Log::clear();
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    app::GameSession& session() { return *session_; }
    // One untimed frame, the bot pressing what a player would (the level's "Start hunting").
    void stepUntimed() {
        session_->step();
        walker_.step(session_->world());
    }

private:
    std::unique_ptr<app::GameSession> session_;
    app::MenuWalker walker_{std::nullopt, false};
    std::string error_;
    bool ok_ = false;
};

struct Ends {
    long won = 0;
    long lost = 0;
};

// Steps untimed until the level is in play, starting it again once it has ended. False with
// `error` set when it cannot get there.
bool untilInPlay(std::unique_ptr<LevelRun>& run, int level, Ends& ends, std::string& error) {
    for (int still = 0; !playing(); ++still) {
        if (game::LevelOutcome::state() != game::LevelOutcome::State::Playing) {
            ++(game::LevelOutcome::state() == game::LevelOutcome::State::Won ? ends.won : ends.lost);
            run.reset();  // the old world goes before the new one loads
            run = std::make_unique<LevelRun>(level);
            if (!run->ok()) return error = run->error(), false;
            still = 0;
            continue;
        }
        if (still == kStillLimit) return error = "time stood still in the level for 10 s (offline?)", false;
        run->stepUntimed();
        engine::Log::clear();
    }
    return true;
}

void botLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string error;
    const auto held = app::levelsInScene("GamePlay", error);
    if (!held || static_cast<size_t>(level) > *held) {
        state.SkipWithError(held ? "the game has no such level" : error.c_str());
        return;
    }
    auto run = std::make_unique<LevelRun>(level);
    if (!run->ok()) {
        state.SkipWithError(run->error().c_str());
        return;
    }
    const AnimalCount atStart = countAnimals(run->session().world());
    bench::FrameStats stats;
    Ends ends;
    long overBudget = 0, cpuOverBudget = 0;
    double worst = 0.0, worstAt = 0.0;  // the slowest frame, and how far into its level it came
    double cpuWorst = 0.0, cpuWorstAt = 0.0;
    for (auto _ : state) {
        if (!untilInPlay(run, level, ends, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double levelTime = engine::Time::realtime();
        const double cpu0 = threadCpuMs();
        stats.begin();
        run->session().step();
        const double ms = stats.end();
        const double cpuMs = threadCpuMs() - cpu0;
        state.SetIterationTime(ms / 1000.0);
        if (ms > kFrameBudgetMs) ++overBudget;
        if (cpuMs > kFrameBudgetMs) ++cpuOverBudget;
        if (ms > worst) worst = ms, worstAt = levelTime;
        if (cpuMs > cpuWorst) cpuWorst = cpuMs, cpuWorstAt = levelTime;
        engine::Log::clear();
    }
    stats.note("animals", static_cast<double>(atStart.walking));
    stats.note("hunted", static_cast<double>(atStart.hunted));
    stats.note("over_1ms", static_cast<double>(overBudget));
    stats.note("worst_at_s", worstAt);
    stats.note("cpu_over_1ms", static_cast<double>(cpuOverBudget));
    stats.note("cpu_worst_ms", cpuWorst);
    stats.note("cpu_worst_at_s", cpuWorstAt);
    stats.note("won", static_cast<double>(ends.won));
    stats.note("lost", static_cast<double>(ends.lost));
    stats.report(state, "bot/level", level);
}

BENCHMARK(botLevel)
    ->Name("bot/level")
    ->DenseRange(1, kShippedLevels)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
