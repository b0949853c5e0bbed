/*
 * Checks the daily chest: its countdown text, the payment on a tap, the wait, and what it makes of
 * stored times that cannot be right. The Chest fixture pins the clock to a fixed moment and uses
 * its own store; build then creates the panel, so a test can change the store or the clock first
 * and play out a restart. Later, Clock::advance moves the time and world.step lets the chest
 * notice it.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menus/DailyReward.h"
#include "game/menus/DeductionMoney.h"

using engine::Clock;
using engine::Prefs;
using game::DailyReward;

namespace {

TEST(DailyRewardCountdown, HoursAndMinutesAreTruncatedAndSecondsRounded) {
    // Hours and minutes are cut off and the rest is rounded on its own, with no carry: 3725.4 s is
    // 1 h, 2 min and 5.4 s, shown as 05s, while 59.6 s stays in minute 0 and reads 60s.
    const std::pair<float, const char*> cases[] = {
        {3725.4f, "1h 02m 05s"}, {82800.f, "23h 00m 00s"}, {59.6f, "0h 00m 60s"},
        {0.f, "0h 00m 00s"},     {36000.f, "10h 00m 00s"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(DailyReward::countdownText(seconds), text) << seconds;
}

class Chest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
        Clock::set(*Clock::parse("2026-12-24T10:00:00"));
    }
    void TearDown() override { Prefs::use(nullptr); }
    // The daily bonus panel: the chest button and its timer text.
    void build(float msToWait = 86400000.f) {
        money = world.createObject("Menu")->addComponent<game::DeductionMoney>();
        timer = world.createObject("Timer")->addComponent<engine::Text>();
        auto* chestObject = world.createObject("Chest");
        button = chestObject->addComponent<engine::Button>();
        chest = chestObject->addComponent<DailyReward>();
        chest->MsToWait = msToWait;
        chest->ChestTimer = timer;
        // The tap reaches the chest by component and operation name, as scene data would bind it,
        // so press also covers that lookup.
        button->onClick.push_back(engine::OpBinding{chestObject, "DailyReward", "ChestClick", {}});
        // A step of zero length lets the components start without adding frame time; the chest's
        // waiting is driven by the clock.
        world.step(0.0);
    }
    engine::PrefStore store;
    engine::World world;
    game::DeductionMoney* money = nullptr;
    engine::Text* timer = nullptr;
    engine::Button* button = nullptr;
    DailyReward* chest = nullptr;
};

TEST_F(Chest, AFreshInstallIsReadyAndOneTapPaysOnce) {
    build();
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(timer->text, "Ready!");
    ASSERT_TRUE(button->press());
    EXPECT_EQ(Prefs::getInt("score"), 100);
    EXPECT_EQ(Prefs::getInt("GiveHealth"), 1);
    EXPECT_EQ(Prefs::getInt("grenade"), 1);
    // The opening time is kept as text holding a tick count, written at the moment of the tap.
    EXPECT_EQ(Prefs::getString("LastChestOpen"), std::to_string(Clock::ticks(Clock::now())));
    EXPECT_FALSE(button->press());  // waiting now: the second tap does nothing
    EXPECT_EQ(Prefs::getInt("score"), 100);
}

TEST_F(Chest, CountsDownAndOpensOnceThePeriodHasPassed) {
    build();
    button->press();
    // The default wait is 86400000 ms, or 86400 s. After 3600 s there are 82800 s left, which is
    // 23 hours.
    Clock::advance(3600.0);
    world.step(0.0);
    EXPECT_EQ(timer->text, "23h 00m 00s");
    Clock::advance(82800.0);  // exactly the period: still waiting
    world.step(0.0);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(timer->text, "0h 00m 00s");
    Clock::advance(0.01);  // single-precision seconds: a few milliseconds past
    world.step(0.0);
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(timer->text, "Ready!");
}

TEST_F(Chest, TheWaitSurvivesARestart) {
    // Stored before the chest exists, as a restarted game would find it. Of the 120 s wait 60 s
    // have passed, so one minute remains.
    Prefs::setString("LastChestOpen", std::to_string(Clock::ticks(Clock::now())));
    Clock::advance(60.0);
    build(120000.f);
    EXPECT_FALSE(button->interactable);
    world.step(0.0);
    EXPECT_EQ(timer->text, "0h 01m 00s");
}

TEST_F(Chest, AClockSetBackOrADamagedValueLeavesTheChestReady) {
    // An hour is 3600 s of 10000000 ticks each. An opening later than now cannot be real, so the
    // chest is ready instead of waiting for the clock to catch up.
    Prefs::setString("LastChestOpen", std::to_string(Clock::ticks(Clock::now()) + 36000000000ull));  // an hour ahead
    build();
    EXPECT_TRUE(button->interactable);
    Prefs::setString("LastChestOpen", "yesterday");
    // The first chest has already started with the earlier value, so a new one in another world
    // has to read the damaged text. It is given no timer text, and must start without one.
    engine::World other;
    auto* o = other.createObject("Chest");
    o->addComponent<engine::Button>();
    auto* c = o->addComponent<DailyReward>();
    other.step(1.0 / 60);
    EXPECT_TRUE(o->getComponent<engine::Button>()->interactable);
    // Zero stands for never opened.
    EXPECT_EQ(c->lastchestopen, 0u);
    EXPECT_TRUE(engine::Log::contains(
        "warning: DailyReward: \"LastChestOpen\" holds \"yesterday\", not a tick count; the chest counts as never opened"));
}

}  // namespace
