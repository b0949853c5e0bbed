/*
 * Steps the level selection, splash, keep-alive and connection scripts through a world at 60
 * frames a second, checking what they show, store and load. Progress goes in through the
 * preference store, selection() builds a screen that reads it, and calls to the screen's methods
 * stand in for taps. Scene loads end in a recording loader, so a test sees the names asked for
 * without any scene being built. Reachability and the time scale are static state shared by all
 * worlds, so the tests that depend on them set the connection explicitly.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/progress/Check_Internet.h"
#include "game/progress/KeepAliveOnce.h"
#include "game/progress/LevelSelection.h"
#include "game/progress/SplashScript.h"

using engine::Prefs;

namespace {

// Records the scene loads that the flow asks for instead of building scenes.
class RecordingLoader : public engine::SceneLoader {
public:
    // Returning true reports the load as done although no objects were made, and sceneName is
    // filled in as a real loader would do.
    bool build(engine::World&, const std::string& name, std::string& sceneName) override {
        loads.push_back(name);
        sceneName = name;
        return true;
    }
    std::vector<std::string> loads;
};

class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
        world.setSceneLoader(&loader);
    }
    void TearDown() override { Prefs::use(nullptr); }
    void run(double seconds) {
        // The product can land just below a whole number, as 1.9 * 60 may, so adding 0.5 before
        // the cut gives 114 frames and not 113.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) world.step(1.0 / 60);
    }
    // The level selection screen with nine buttons, each with its "lock" child.
    game::LevelSelection* selection(bool multipleLocks = false) {
        auto* screen = world.createObject("Selection");
        // The screen stays inactive until its fields, buttons and locks are all in place; the step
        // after activation then lets LevelSelection run on a complete screen.
        screen->setActive(false);
        auto* s = screen->addComponent<game::LevelSelection>();
        s->lockSprite = "lock";
        s->multipleLocks = multipleLocks;
        for (int i = 0; i < 9; ++i) {
            auto* b = world.createObject("Level" + std::to_string(i + 1), screen);
            buttons.push_back(b->addComponent<engine::Button>());
            locks.push_back(world.createObject("lock", b)->addComponent<engine::Image>());
            ticks.push_back(world.createObject("done", b));
            ticks.back()->setActive(false);
            s->levels.push_back(buttons.back());
            // These names count from 0 while the buttons count from 1, so level 5 goes with
            // "lock4".
            s->multipleLockSprite.push_back("lock" + std::to_string(i));
        }
        s->teamHuntDone = world.createObject("TeamHuntDone", screen);
        s->startmission = world.createObject("StartMission", screen);
        s->startmission->setActive(false);
        screen->setActive(true);
        world.step(1.0 / 60);
        return s;
    }
    engine::PrefStore store;
    RecordingLoader loader;
    // Members are destroyed in reverse order, so the world goes before the loader whose address it
    // was given.
    engine::World world;
    // selection() appends to these three lists, so a test that calls it again first clears the
    // ones it reads; otherwise index 0 would still be the old screen's level 1.
    std::vector<engine::Button*> buttons;
    std::vector<engine::Image*> locks;
    std::vector<engine::SceneObject*> ticks;
};

TEST_F(SceneFlow, LevelButtonsUnlockUpToLevelUnlock) {
    // Each pair is the stored levelUnlock and the number of buttons it opens: 20 stops at the nine
    // there are, and 0 or less opens none.
    const std::pair<int, int> cases[] = {{1, 1}, {3, 3}, {20, 9}, {0, 0}, {-4, 0}};
    for (const auto& [levelUnlock, open] : cases) {
        SCOPED_TRACE(levelUnlock);
        buttons.clear();
        locks.clear();
        Prefs::setInt("levelUnlock", levelUnlock);
        selection();
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(buttons[i]->interactable, i < open) << i;
            // An open level hides its lock; a locked one shows the lock picture.
            EXPECT_EQ(locks[i]->object().activeSelf(), i >= open) << i;
            // The picture matters only on a locked level, since an open one hides its lock object.
            if (i >= open) {
                EXPECT_EQ(locks[i]->sprite, "lock");
            }
        }
    }
}

// Locked levels show a lock, open ones nothing, won ones a tick: those below the highest unlocked,
// and any other whose win was kept (the last level, which unlocks nothing, or level 9 through TEAM
// HUNT while its own button is still locked).
TEST_F(SceneFlow, LevelButtonsShowLockedOpenAndWonLevels) {
    // With 4 unlocked, levels 1 to 3 count as won, level 4 is open without a tick and 5 to 9 are
    // locked. The kept win of level 9 shows on teamHuntDone, not as a tick on its locked button.
    Prefs::setInt("levelUnlock", 4);
    Prefs::setInt("levelWon9", 1);
    auto* s = selection();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(ticks[i]->activeSelf(), i < 3);
        EXPECT_EQ(locks[i]->object().activeSelf(), i >= 4);
    }
    EXPECT_TRUE(s->teamHuntDone->activeSelf());

    world.destroyNow(&s->object());
    // The pointers refer to children of the screen just destroyed, so they are dropped before a
    // new one is built.
    buttons.clear(), locks.clear(), ticks.clear();
    Prefs::setInt("levelUnlock", 9);
    Prefs::deleteKey("levelWon9");
    s = selection();
    EXPECT_FALSE(ticks[8]->activeSelf()) << "the last level is open, not won";
    EXPECT_FALSE(s->teamHuntDone->activeSelf());
}

TEST_F(SceneFlow, EachLockedButtonCanHaveItsOwnLockPicture) {
    selection(true);
    // A fresh store opens only level 1, so level 5, at index 4, is locked and shows its own
    // picture.
    EXPECT_EQ(locks[4]->sprite, "lock4");
    EXPECT_EQ(locks[0]->sprite, "");
}

TEST_F(SceneFlow, PickingLevelThreeAndStartingLoadsTheLoadingSceneTwoSecondsLater) {
    Prefs::setInt("levelUnlock", 3);
    auto* s = selection();
    s->btnSelectLevel(3);
    EXPECT_TRUE(s->startmission->activeSelf());
    EXPECT_EQ(Prefs::getInt("level"), 3);
    s->playbutton();
    EXPECT_TRUE(engine::Platform::busyIndicatorShown());
    // The two runs straddle the two-second delay: nothing after 1.9 seconds, the load by 2.1.
    run(1.9);
    EXPECT_TRUE(loader.loads.empty());
    run(0.2);
    EXPECT_EQ(loader.loads, std::vector<std::string>{"LoadingScene"});
}

TEST_F(SceneFlow, TheSpecialLevelNeedsNoUnlock) {
    auto* s = selection();
    s->TDM();
    // Nothing is unlocked in this store, yet level 9 is chosen and loaded without a call to
    // playbutton().
    EXPECT_EQ(Prefs::getInt("level"), 9);
    run(1.1);
    EXPECT_EQ(loader.loads, std::vector<std::string>{"LoadingScene"});
}

TEST_F(SceneFlow, KeepAliveOnceKeepsExactlyOneCopy) {
    auto* first = world.createObject("Music");
    first->addComponent<game::KeepAliveOnce>();
    auto* second = world.createObject("Music");
    second->addComponent<game::KeepAliveOnce>();
    world.step(1.0 / 60);
    EXPECT_TRUE(first->persistent());
    int alive = 0;
    // The second copy may be gone after the step, so the objects are counted by name and its
    // pointer isn't used.
    world.forEachObject([&](engine::SceneObject& o) { alive += o.name() == "Music"; });
    EXPECT_EQ(alive, 1);
    // Both copies log the line, including the one that doesn't stay.
    EXPECT_EQ(engine::Log::count("Dont destroy : Music"), 2u);
}

TEST_F(SceneFlow, SplashScriptWaitsForTheInternetOnlyOnce) {
    engine::Platform::setReachableOverride(false);
    world.createObject("Splash")->addComponent<game::SplashScript>();
    run(6.0);
    // Coming back online changes nothing for this splash. The override stays on, and the second
    // world below relies on it.
    engine::Platform::setReachableOverride(true);
    run(6.0);
    EXPECT_TRUE(loader.loads.empty());  // stays on the splash for good

    engine::World online;
    RecordingLoader onlineLoads;
    online.setSceneLoader(&onlineLoads);
    online.createObject("Splash")->addComponent<game::SplashScript>();
    // 302 frames are just over five seconds, enough for the splash to move on when it starts
    // online.
    for (int i = 0; i < 60 * 5 + 2; ++i) online.step(1.0 / 60);
    EXPECT_EQ(onlineLoads.loads, std::vector<std::string>{"MainMenu"});
}

TEST_F(SceneFlow, CheckInternetStopsPlayWhileOffline) {
    auto* panel = world.createObject("NoInternet");
    panel->setActive(false);
    world.createObject("Guard")->addComponent<game::Check_Internet>()->Internet_Check = panel;
    engine::Platform::setReachableOverride(false);
    world.step(1.0 / 60);
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_TRUE(panel->activeSelf());
    engine::Platform::setReachableOverride(true);
    // The guard has to keep running at a time scale of 0, or play could never resume. Ending
    // online also leaves the shared time scale at 1 for whatever runs next.
    world.step(1.0 / 60);
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
