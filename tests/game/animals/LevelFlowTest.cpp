// Level setup, the objective, the win and loss sequences and the loadout, in a scene built in code.

#include <gtest/gtest.h>

#include <cmath>
#include "HuntFixture.h"
#include "engine/audio/AudioListener.h"

#include "fpskit/PlayerMovement.h"
#include "fpskit/Weapon.h"
#include "game/progress/LevelManager.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/Timers.h"

using namespace game;
using hunt_test::HuntFixture;

namespace {

class LevelFlow : public HuntFixture {
protected:
    // Hangs both managers, the levels, spawns, panels and weapons on one Game object, and enters
    // it only once the references are set, so no component starts on a half-wired scene. Tests
    // that depend on the saved level write it before calling this. A test that builds more than
    // once destroys Game between rounds.
    void build(int levelCount) {
        auto* o = world.createUnborn("Game");
        manager = o->addComponent<LevelManager>();
        gm = o->addComponent<GameManager>();
        for (int i = 0; i < levelCount; ++i) {
            auto* level = world.createUnborn("Level" + std::to_string(i + 1), o);
            // Levels begin switched off, so one that is active after the first frame was switched
            // on by the manager.
            level->setActive(false);
            manager->Levels.emplace_back(level);
            auto* spawn = world.createUnborn("Spawn" + std::to_string(i + 1), o);
            // Each spawn has its own x, the first at 0 and the fourth at 3, so a player standing
            // on the wrong one is noticed.
            spawn->transform().localPosition = {static_cast<float>(i), 0, 0};
            manager->playerSpawns.emplace_back(spawn);
        }
        for (const char* panel : {"Play", "Complete", "Over", "Pause", "Next", "GameComp", "LevelComp"}) {
            auto* p = world.createUnborn(panel, o);
            panels[panel] = p;
        }
        panels["Pause"]->setActive(false);  // shown only while paused, as in the scene
        panels["Complete"]->setActive(false);
        panels["Over"]->setActive(false);
        panels["GameComp"]->setActive(false);
        gm->pnGamePlay = panels["Play"];
        gm->pnLevelComplete = panels["Complete"];
        gm->pnGameOver = panels["Over"];
        gm->pnPause = panels["Pause"];
        gm->nextButton = panels["Next"];
        gm->GameComp = panels["GameComp"];
        gm->levelComp = panels["LevelComp"];
        auto* grenade = world.createUnborn("Grenade", o);
        grenadeWeapon = grenade->addComponent<fpskit::Weapon>();
        gm->Grenade = grenade;
        auto* pistol = world.createUnborn("Pistol", o);
        pistolWeapon = pistol->addComponent<fpskit::Weapon>();
        gm->PistolGun = pistol;
        manager->Player = player;
        manager->respawnPlayer = true;
        world.enter(o);
    }
    LevelManager* manager = nullptr;
    GameManager* gm = nullptr;
    fpskit::Weapon* grenadeWeapon = nullptr;
    fpskit::Weapon* pistolWeapon = nullptr;
    // Keyed by object name. Building again replaces the entries with the new round's panels.
    std::map<std::string, engine::SceneObject*> panels;
};

TEST_F(LevelFlow, SavedLevelIsTheOneShownAndThePlayerStandsOnItsSpawn) {
    engine::Prefs::setInt("level", 4);
    build(9);
    frames(1);
    // Level numbers count from 1 and the list from 0: saved level 4 is index 3, and the other
    // eight must stay off.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(manager->Levels[static_cast<size_t>(i)]->activeSelf(), i == 3) << i;
    EXPECT_EQ(player->position(), manager->playerSpawns[3]->position());
    EXPECT_TRUE(engine::Log::contains("level 4"));
}

// The parameter is true when the movement component is added before the level setup, false when it
// is added after it.
class SpawnFacing : public LevelFlow, public ::testing::WithParamInterface<bool> {};

// The spawn's turn must win whether the player's movement or the level setup starts first.
TEST_P(SpawnFacing, ThePlayerFacesTheSpawnPointsWay) {
    const bool movementFirst = GetParam();
    engine::Prefs::setInt("level", 2);
    if (movementFirst) player->addComponent<fpskit::PlayerMovement>();
    build(3);
    if (!movementFirst) player->addComponent<fpskit::PlayerMovement>();
    manager->playerSpawns[1]->setRotation(glm::quat(glm::radians(glm::vec3(0.f, -45.f, 0.f))));
    // The spawn was turned after build, so its rotation has to be read during these frames. They
    // also give the movement component time to overwrite the player's turn, if it were going to.
    frames(3);
    const glm::vec3 f = player->forward();
    // atan2(x, z) measures the heading from +Z toward +X: a forward of about (-0.707, 0, 0.707)
    // gives -45 degrees.
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), -45.f, 0.01f);
    // The movement keeps a yaw of its own. It must agree with the object's rotation, or the two
    // would describe different facings.
    EXPECT_NEAR(player->getComponent<fpskit::PlayerMovement>()->yaw(), -45.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(StartOrder, SpawnFacing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MovementFirst" : "LevelSetupFirst"; });

TEST_F(LevelFlow, TestLevelOverridesAndIsSaved) {
    engine::Prefs::setInt("level", 7);
    build(9);
    // Set after the object has entered but before the first frame, so the level has to be chosen
    // in that frame. The saved 7 then gives way to 2, which is also written back.
    manager->testLevel = true;
    manager->testLevelNum = 2;
    frames(1);
    EXPECT_TRUE(manager->Levels[1]->activeSelf());
    EXPECT_EQ(engine::Prefs::getInt("level"), 2);
}

TEST_F(LevelFlow, LastKillWinsTwoSecondsLaterAndUnlocksOnlyTheHighestLevel) {
    struct Case {
        int level, unlocked, expectUnlocked;
    };
    // Winning level 3 with 3 unlocked opens 4. Replaying level 2 with 3 unlocked leaves 3. Level 9
    // is the last one here, so the unlock stays at 9 and the GameComp panel shows instead of the
    // Next button.
    for (const Case c : {Case{3, 3, 4}, Case{2, 3, 3}, Case{9, 9, 9}}) {
        engine::Prefs::setInt("level", c.level);
        engine::Prefs::setInt("levelUnlock", c.unlocked);
        build(9);
        // Each round has its own counter, destroyed at the end, so the 0 that won one round is
        // gone when the next begins.
        auto* counter = world.createObject("Counter")->addComponent<EnemyLeft>();
        counter->enterTotalEnimes = 1;
        frames(2);
        // Written only after two frames, when the components have started with one animal still to
        // hunt.
        counter->myenemiesleft = 0;
        // 1.9 s and then 2.1 s after the last kill lie on either side of the two-second wait, so a
        // win that comes early fails as surely as one that comes late.
        seconds(1.9);
        EXPECT_FALSE(gm->isCompleted);
        seconds(0.2);
        EXPECT_TRUE(gm->isCompleted);
        EXPECT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_EQ(engine::Prefs::getInt("levelUnlock"), c.expectUnlocked);
        // Kept for the level selection's tick, also where nothing is unlocked.
        EXPECT_EQ(engine::Prefs::getInt("levelWon" + std::to_string(c.level)), 1);
        EXPECT_TRUE(panels["Complete"]->activeSelf());
        EXPECT_EQ(panels["GameComp"]->activeSelf(), c.level == 9);
        EXPECT_EQ(panels["Next"]->activeSelf(), c.level != 9);
        EXPECT_EQ(LevelOutcome::state(), LevelOutcome::State::Won);
        world.destroyNow(world.findPath("Game"));
        world.destroyNow(&counter->object());
        // The win left the static time scale at 0. Without this the next round would begin with
        // game time standing still.
        engine::Time::setTimeScale(1.f);
    }
}

TEST_F(LevelFlow, DeathDuringTheWinWaitLosesAndUnlocksNothing) {
    engine::Prefs::setInt("level", 1);
    build(3);
    left->enterTotalEnimes = 1;
    frames(2);
    left->myenemiesleft = 0;
    // Half of the two-second win wait has passed, so the win is pending when the player goes down.
    seconds(1.0);
    character->hitPoints = 1.0f;  // 1, not 0, already ends the level
    frames(1);
    EXPECT_TRUE(gm->isOver);
    EXPECT_TRUE(panels["Over"]->activeSelf());
    EXPECT_FALSE(panels["Play"]->activeSelf());
    // The win was due one second after the death. Five more seconds show that it no longer comes.
    seconds(5.0);
    EXPECT_FALSE(gm->isCompleted);
    // Reading with a default of 1 lets the check pass whether the key was never written or holds
    // 1.
    EXPECT_EQ(engine::Prefs::getInt("levelUnlock", 1), 1);
    EXPECT_FALSE(engine::Prefs::hasKey("levelWon1"));
    EXPECT_EQ(LevelOutcome::state(), LevelOutcome::State::Lost);
    // The hit points stay at the losing value for some 300 further frames, yet the loss is logged
    // a single time.
    EXPECT_EQ(engine::Log::count("Game Over Fun"), 1u);
}

TEST_F(LevelFlow, NextAdvancesTheLevelAndFlagsTheElitePanel) {
    struct Case {
        int level, expectLevel, expectFlag;
    };
    // Only the step from 7 to 8 raises the flag. From 8 the level moves on to 9 without it, and
    // from 9 there is nowhere further to go, so the number stays.
    for (const Case c : {Case{7, 8, 1}, Case{8, 9, 0}, Case{9, 9, 0}}) {
        // Clears what the round before stored. Otherwise the flag set by the first case could
        // still be read in the second.
        store.deleteAll();
        engine::Prefs::setInt("level", c.level);
        build(9);
        frames(1);
        gm->btn_Next();
        EXPECT_EQ(engine::Prefs::getInt("level"), c.expectLevel);
        EXPECT_EQ(engine::Prefs::getInt("EliteMissionPanel"), c.expectFlag);
        // The button only asks for a load. The test checks the request and takes no further frame
        // in this world before tearing Game down.
        EXPECT_TRUE(world.loadPending());
        world.destroyNow(world.findPath("Game"));
    }
}

TEST_F(LevelFlow, LoadoutFollowsTheStoreEveryFrame) {
    build(1);
    engine::Prefs::setInt("Pistol", 2);
    engine::Prefs::setInt("grenade", -1);
    frames(1);
    EXPECT_FALSE(pistolWeapon->haveWeapon);  // only 1 equips
    // A negative count is corrected in the store itself, not just in the weapon's ammo.
    EXPECT_EQ(engine::Prefs::getInt("grenade"), 0);
    EXPECT_EQ(grenadeWeapon->ammo, 0);
    // Nothing is rebuilt between the two halves, so the weapons can only follow if the store is
    // read again after the start.
    engine::Prefs::setInt("Pistol", 1);
    engine::Prefs::setInt("grenade", 3);
    frames(1);
    EXPECT_TRUE(pistolWeapon->haveWeapon);
    EXPECT_EQ(grenadeWeapon->ammo, 3);
}

TEST_F(LevelFlow, SettingsDuringTheCompletePanelResumeTimeThenPauseTheAudio) {
    build(3);
    left->enterTotalEnimes = 1;
    frames(2);
    left->myenemiesleft = 0;
    seconds(2.1);
    ASSERT_TRUE(gm->isCompleted);
    gm->SettingOn();
    // The win had stopped time. Back sets it going at scale 1 with the audio still on, and the
    // audio pause follows within the next 2.1 s.
    gm->SetingBack();
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FALSE(engine::AudioListener::pause());
    seconds(2.1);
    EXPECT_TRUE(engine::AudioListener::pause());
}

TEST_F(LevelFlow, CountdownShowsEachSecondAndWinsAtMinusOne) {
    build(9);
    left->enterTotalEnimes = 5;  // animals left: only the clock can win
    auto* timerObject = world.createUnborn("Timer");
    auto* text = timerObject->addComponent<engine::Text>();
    auto* timer = timerObject->addComponent<Timers>();
    timer->Timess = text;
    // A start of 3 takes four seconds to win: the display goes 3, 2, 1, 0, and the level is
    // completed at -1, not at 0.
    timer->timess = 3;
    world.enter(timerObject);
    frames(1);
    EXPECT_EQ(text->text, "3");
    seconds(3.0);
    frames(1);  // the display catches up with the routine's tick in the next frame
    EXPECT_EQ(text->text, "0");
    EXPECT_FALSE(gm->isCompleted);
    seconds(1.0);
    EXPECT_EQ(text->text, "-1");
    EXPECT_TRUE(gm->isCompleted);
}

}  // namespace
