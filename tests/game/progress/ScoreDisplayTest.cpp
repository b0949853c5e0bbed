/*
 * Steps real frames of a small world and checks what the score script pays, shows and hides. The
 * fixture gives each test its own world and preference store, so a balance written through Prefs
 * is the one the script reads and pays into. The kill tests step one frame before calling
 * NewRandomObject, then compare the stored balance with the text on screen. The last two tests
 * follow messages that hide after a time.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/progress/ScoreScript.h"
#include "game/progress/Statistics.h"
#include "game/progress/textoffscript.h"
#include "game/progress/textscript.h"

using engine::Prefs;

namespace {

class ScoreHud : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
        auto* hud = world.createObject("Hud");
        coins = world.createObject("Coins", hud)->addComponent<engine::Text>();
        score = hud->addComponent<game::ScoreScript>();
        score->textScore = coins;
    }
    // The store dies with the fixture, so Prefs must stop using it first.
    void TearDown() override { Prefs::use(nullptr); }
    engine::SceneObject* feedback(const char* name) {
        auto* o = world.createObject(name);
        // Starts hidden, so an active object later can only come from a kill.
        o->setActive(false);
        score->scoreobjects.push_back(o);
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    engine::PrefStore store;
    engine::World world;
    engine::Text* coins = nullptr;
    game::ScoreScript* score = nullptr;
};

TEST_F(ScoreHud, TwoKillsInOneFramePayTwoRewards) {
    feedback("a");
    Prefs::setInt("score", 1000);
    frames(1);
    score->NewRandomObject();
    // Read with no frame in between: a reward held back until the next frame would fail here.
    const int afterOne = Prefs::getInt("score");
    score->NewRandomObject();
    const int afterTwo = Prefs::getInt("score");
    EXPECT_GE(afterOne - 1000, 100);
    EXPECT_LE(afterOne - 1000, 199);
    EXPECT_GE(afterTwo - afterOne, 100);
    EXPECT_LE(afterTwo - afterOne, 199);
    // No frame has run since the second kill, so the kill itself must have set the text.
    EXPECT_EQ(coins->text, std::to_string(afterTwo));
    EXPECT_EQ(score->currentscore, 0);
}

// What the level earned is what the balance gained since it began: kills and an advert's coins,
// never below nothing.
TEST_F(ScoreHud, EarnedCountsTheBalanceGainedSinceTheLevelBegan) {
    auto* earned = world.createObject("Earned")->addComponent<engine::Text>();
    score->textEarned = earned;
    // Set before the first frame so that 1000 becomes the balance the earnings are measured from.
    Prefs::setInt("score", 1000);
    frames(1);
    EXPECT_EQ(earned->text, "+0");
    score->NewRandomObject();
    score->NewRandomObject();
    Prefs::setInt("score", Prefs::getInt("score") + 200);  // the level-complete panel's advert
    frames(1);
    EXPECT_EQ(score->earned, Prefs::getInt("score") - 1000);
    EXPECT_EQ(earned->text, "+" + std::to_string(score->earned));
    // 10 - 1000 is negative, and the text must stop at +0.
    Prefs::setInt("score", 10);  // a balance lowered from outside the level
    frames(1);
    EXPECT_EQ(earned->text, "+0");
}

TEST_F(ScoreHud, OneFeedbackObjectIsHiddenAndShownAgainAtEveryKill) {
    auto* only = feedback("only");
    frames(1);
    for (int i = 0; i < 3; ++i) {
        score->NewRandomObject();
        EXPECT_TRUE(only->activeSelf());
        EXPECT_EQ(score->curentindex, 0);
    }
}

TEST_F(ScoreHud, NoFeedbackObjectsStillPaysTheKill) {
    frames(1);
    score->NewRandomObject();
    EXPECT_GE(Prefs::getInt("score"), 100);
}

TEST_F(ScoreHud, AKillAtTheTopOfTheBalanceKeepsItThere) {
    // This is 47 below the largest 32-bit int and a kill pays at least 100, so the sum has to be
    // held at the top, not wrapped.
    Prefs::setInt("score", 2147483600);
    frames(1);
    score->NewRandomObject();
    EXPECT_EQ(Prefs::getInt("score"), 2147483647);
    EXPECT_EQ(coins->text, "2147483647");
}

TEST_F(ScoreHud, DisplayFollowsTheStoreEveryFrame) {
    frames(1);
    Prefs::setInt("score", 777);  // a purchase elsewhere
    frames(1);
    EXPECT_EQ(coins->text, "777");
}

TEST_F(ScoreHud, TransientMessageHidesAfterItsTimeAndWaitsWhilePaused) {
    auto* msg = feedback("msg");
    auto* t = msg->addComponent<game::textscript>();
    t->txtimage = msg;
    t->parent = msg;
    t->timew8 = 1.0f;
    frames(1);
    score->NewRandomObject();
    engine::Time::setTimeScale(0.f);
    // Two seconds of frames, twice the message's time, must not count while the time scale is 0.
    frames(120);
    EXPECT_TRUE(msg->activeSelf());
    engine::Time::setTimeScale(1.f);
    // 61 frames are just over the 1 s wait.
    frames(61);
    EXPECT_FALSE(msg->activeSelf());
}

TEST_F(ScoreHud, TextOffHidesItsMessageOnceAfterPointEightSeconds) {
    auto* msg = world.createObject("msg");
    auto* off = world.createObject("off")->addComponent<game::textoffscript>();
    off->txt = msg;
    // 48 frames make 0.8 s with the message still up; two more reach about 0.83 s and it is gone.
    frames(48);
    EXPECT_TRUE(msg->activeSelf());
    frames(2);
    EXPECT_FALSE(msg->activeSelf());
    msg->setActive(true);
    // Two more seconds would show a script that goes on hiding the message.
    frames(120);
    EXPECT_TRUE(msg->activeSelf());
}

}  // namespace
