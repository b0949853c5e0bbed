/*
 * Runs the daily reward calendar against a clock the tests set and a preference store of their
 * own. The fixture fixes the time, builds a seven-day calendar and steps one frame, so a test
 * begins as a first run would. Tests then move the clock or write the stored day and time, ask for
 * a new check, and read the day on offer, the last day taken and the wait left. Claimed days reach
 * them through a listener. The last test needs no calendar and checks only the countdown text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "services/dailyrewards/DailyRewards.h"

using engine::Clock;
using engine::Prefs;
using services::DailyRewards;

namespace {

const char* kStart = "2026-12-24T10:00:00";

class Calendar : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
        // Set before make(), whose first frame already works out the reward on offer.
        Clock::set(*Clock::parse(kStart));
        rewards = make();
    }
    void TearDown() override { Prefs::use(nullptr); }
    // Adds another calendar to the same world and store, so a second call acts as a restart.
    // Rewards and listener go in before the frame that initializes it.
    DailyRewards* make() {
        auto* d = world.createObject("Daily Rewards")->addComponent<DailyRewards>();
        for (int day = 1; day <= 7; ++day) d->rewards.push_back({day * 10, "coins", "coin"});
        d->addClaimListener([this](int day) { claimed.push_back(day); });
        world.step(1.0 / 60);
        return d;
    }
    // The last claim `hoursAgo` before now, on `day`.
    void lastClaim(int day, double hoursAgo) {
        Prefs::setInt(DailyRewards::kLastDayKey, day);
        Prefs::setString(DailyRewards::kLastClaimKey,
                         Clock::format(Clock::now() - std::chrono::seconds(long(hoursAgo * 3600))));
        // The calendar is already running, so it has to be told to look at the stored values
        // again.
        rewards->CheckRewards();
    }

    engine::PrefStore store;
    engine::World world;
    DailyRewards* rewards = nullptr;
    std::vector<int> claimed;
};

TEST_F(Calendar, AFreshInstallClaimsDayOneAtOnceThenWaitsADay) {
    EXPECT_EQ(rewards->availableReward, 1);
    EXPECT_LE(rewards->GetTimeDifference(), 0.0);
    rewards->ClaimPrize();
    EXPECT_EQ(claimed, std::vector<int>{1});
    // 0 means that no day is on offer.
    EXPECT_EQ(rewards->availableReward, 0);
    EXPECT_EQ(rewards->lastReward, 1);
    EXPECT_NEAR(rewards->GetTimeDifference(), 24 * 3600.0, 1.0);
    rewards->ClaimPrize();  // too early: nothing
    EXPECT_EQ(claimed.size(), 1u);
    EXPECT_TRUE(engine::Log::contains("DailyRewards: no day can be claimed yet"));
}

TEST_F(Calendar, WhichDayComesNext) {
    struct Case {
        int lastDay;
        double hoursAgo;
        int available;
        int last;
    };
    // A last day of 0 means the streak starts over, which goes with day 1 being on offer again.
    const Case cases[] = {
        {1, 23.9, 0, 1},  // not yet
        {1, 24.0, 2, 1},  // exactly a day later
        {3, 47.9, 4, 3},  // late, but within two days
        {3, 48.5, 1, 0},  // missed by more than 48 hours: day 1 again
        {7, 25.0, 1, 0},  // after the last day: day 1 again
        {7, 2.0, 0, 7},   // calendar finished, still waiting
    };
    for (const auto& c : cases) {
        lastClaim(c.lastDay, c.hoursAgo);
        EXPECT_EQ(rewards->availableReward, c.available) << "day " << c.lastDay << ", " << c.hoursAgo << " h ago";
        EXPECT_EQ(rewards->lastReward, c.last) << "day " << c.lastDay << ", " << c.hoursAgo << " h ago";
    }
}

TEST_F(Calendar, AClockSetBackNeverPaysEarlyNorWaitsMoreThanADay) {
    rewards->ClaimPrize();
    Clock::advance(-3 * 86400.0);  // the player moved the device date back three days
    rewards->CheckRewards();
    EXPECT_EQ(rewards->availableReward, 0);
    // The claim now lies three days in the future, so a plain subtraction would ask for four days
    // of waiting. The wait is held to one period instead.
    EXPECT_NEAR(rewards->GetTimeDifference(), 24 * 3600.0, 1.0);
    Clock::advance(23 * 3600.0);
    rewards->CheckRewards();
    EXPECT_EQ(rewards->availableReward, 0);
    // One second over a day since the clock was set back, though still about two days before the
    // original claim time.
    Clock::advance(3600.0 + 1);
    rewards->CheckRewards();
    EXPECT_EQ(rewards->availableReward, 2);
}

TEST_F(Calendar, WhileShownAClockSetBackCountsDownFromOnePeriod) {
    rewards->ClaimPrize();
    Clock::advance(3600.0);
    Clock::advance(-86400.0);
    // The clock is 23 hours before the claim, which would make a wait of 47 hours. Only the tick
    // runs here, so it must hold the wait to 24 by itself.
    rewards->TickTime();  // the panel's clock tick, every frame
    EXPECT_NEAR(rewards->GetTimeDifference(), 24 * 3600.0, 1.0);
    Clock::advance(3600.0);
    rewards->TickTime();
    EXPECT_NEAR(rewards->GetTimeDifference(), 23 * 3600.0, 1.0) << "the wait goes on, it does not stand still";
}

TEST_F(Calendar, ADamagedStoredTimeIsLoggedAndWaitsAPeriod) {
    Prefs::setInt(DailyRewards::kLastDayKey, 2);
    Prefs::setString(DailyRewards::kLastClaimKey, "yesterday-ish");
    rewards->CheckRewards();
    EXPECT_EQ(rewards->availableReward, 0);
    // The stored day is kept; only the unreadable time is replaced.
    EXPECT_EQ(rewards->lastReward, 2);
    EXPECT_NEAR(rewards->GetTimeDifference(), 24 * 3600.0, 1.0);
    EXPECT_TRUE(engine::Log::contains(
        "warning: DailyRewards: stored \"DailyRewardsLastClaim\" is 'yesterday-ish', not a date-time; the wait starts again now"));
}

TEST_F(Calendar, TheStreakSurvivesARestartAndResetForgetsIt) {
    rewards->ClaimPrize();
    Clock::advance(25 * 3600.0);
    auto* again = make();  // a new run reads the same store
    EXPECT_EQ(again->availableReward, 2);
    // Given a value so that Reset() has something to clear.
    again->debugTime = 5000.f;
    again->Reset();
    EXPECT_EQ(again->availableReward, 1);
    EXPECT_FLOAT_EQ(again->debugTime, 0.f);
    EXPECT_FALSE(Prefs::hasKey(DailyRewards::kLastClaimKey));
}

TEST_F(Calendar, TheDebugOffsetMovesItsClock) {
    rewards->ClaimPrize();
    // Only this calendar's time moves; the engine clock stays where it was.
    rewards->AddDebugHours(24.f);
    rewards->CheckRewards();
    EXPECT_EQ(rewards->availableReward, 2);
}

TEST_F(Calendar, AListenerAddedLaterIsToldItIsReadyOnTheNextFrame) {
    int told = 0;
    const int id = rewards->addInitializeListener([&](bool error, const std::string&) {
        EXPECT_FALSE(error);
        ++told;
    });
    // The calendar was initialized in make(), yet the listener is not called from inside the add.
    // The two frames after this show it is told once, not on each frame.
    EXPECT_EQ(told, 0);
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    EXPECT_EQ(told, 1);
    // The listener refers to a local variable, so it must go before the test returns.
    rewards->removeInitializeListener(id);
}

TEST_F(Calendar, AnEmptyListReportsAnInitializationError) {
    auto* d = world.createObject("Empty")->addComponent<DailyRewards>();
    bool error = false;
    std::string message;
    d->addInitializeListener([&](bool e, const std::string& m) {
        error = e;
        message = m;
    });
    // Nothing was put in the list before this first frame, and the listener is already there to
    // hear of it.
    world.step(1.0 / 60);
    EXPECT_TRUE(error);
    EXPECT_EQ(message, "the reward list is empty");
}

TEST(DailyRewardsTime, TextFormOfATimeLeft) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Part seconds round up, so 59.6 shows a full minute and zero appears only when the wait is
    // over. Hours run past a day: 90061 = 25 * 3600 + 60 + 1.
    const Case cases[] = {
        {-5.0, "00:00:00"},   {0.0, "00:00:00"},    {0.2, "00:00:01"},     {59.6, "00:01:00"},
        {3599.0, "00:59:59"}, {3600.0, "01:00:00"}, {86399.5, "24:00:00"}, {90061.0, "25:01:01"},
    };
    for (const auto& c : cases) EXPECT_EQ(DailyRewards::GetFormattedTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
