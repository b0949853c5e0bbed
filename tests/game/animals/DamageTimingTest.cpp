// What animals do to the player over time: the same at any frame rate, and nothing while game
// time stands still or once the level has ended.

#include <cmath>

#include <gtest/gtest.h>

#include "HuntFixture.h"
#include "engine/nav/LevelTerrain.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/animals/AnimalClasses.h"
#include "game/animals/chasenew.h"
#include "game/progress/GameManager.h"

using namespace game;
using hunt_test::HuntFixture;

namespace {

class DamageTiming : public HuntFixture {
protected:
    void TearDown() override {
        engine::Time::setTimeScale(1.f);
        HuntFixture::TearDown();
    }
    // A wolf's attack point, shown, 0.9 units from the player, with the wolf itself held still.
    WolfGiveDamagPlayer* biting() {
        auto* o = spawn("wolf", {10, 0, 10});
        frames(1);
        o->getComponent<WolfController>()->setEnabled(false);
        o->getComponent<engine::NavMeshAgent>()->setEnabled(false);
        auto* point = o->child("AttackPoint");
        auto* damage = point->getComponent<WolfGiveDamagPlayer>();
        damage->damage = 2.0f;
        damage->radius = 1.0f;
        point->setPosition(player->position() + glm::vec3(0.9f, 1.0f, 0));
        point->setActive(true);
        character->hitPoints = 100.f;
        engine::Log::clear();
        return damage;
    }
    void stepAt(int fps, int n = 1) {
        for (int i = 0; i < n; ++i) world.step(1.0 / fps);
    }
};

TEST_F(DamageTiming, ABiteKillsInTheSameGameTimeAtAnyFrameRate) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        biting();
        int frame = 0;
        while (character->hitPoints > 0.f && frame < 10 * fps) {
            stepAt(fps);
            ++frame;
        }
        // 2.0 a sixtieth of a second: 100 hit points are gone after 50/60 s, within one frame.
        EXPECT_NEAR(frame / static_cast<double>(fps), 50.0 / 60.0, 1.0 / fps + 1e-6);
        character->hitPoints = 100.f;
        world.destroy(world.findWithTag("Wolf"));
        frames(1);
    }
}

TEST_F(DamageTiming, NothingBitesWhileTimeStandsStillOrOnceTheLevelHasEnded) {
    left->enterTotalEnimes = 3;  // animals still to hunt: the level goes on
    biting();
    engine::Time::setTimeScale(0.f);  // pause, settings, briefing
    frames(120);
    EXPECT_FLOAT_EQ(character->hitPoints, 100.f);
    EXPECT_EQ(engine::Log::count("Player Detected"), 0u);
    auto* gm = world.createObject("Game")->addComponent<GameManager>();
    frames(1);  // its start sets time going
    for (bool* ended : {&gm->isCompleted, &gm->isOver}) {
        *ended = true;  // an end panel whose settings Back set time going again
        frames(60);
        EXPECT_FLOAT_EQ(character->hitPoints, 100.f);
        *ended = false;
    }
    frames(1);
    EXPECT_LT(character->hitPoints, 100.f);  // the same point bites in play
}

TEST_F(DamageTiming, APlayerAlreadyDownIsBittenNoFurther) {
    biting();
    frames(120);
    EXPECT_FLOAT_EQ(character->hitPoints, 0.f);  // set to 0 at 1 or less, never driven below
}

TEST_F(DamageTiming, TheSimpleChaserWalksThreeUnitsASecondAndStandsStillWhenTimeDoes) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        auto* o = world.createUnborn("Chaser");
        o->addComponent<engine::Animator>()->controller = "chaser";
        o->addComponent<chasenew>()->player = player;
        world.enter(o);
        // Facing away from the player: the turn toward it decides the path as well.
        const glm::vec3 start = player->position() + glm::vec3(9.f, 0, 0);
        o->setPosition(start);
        o->setRotation(engine::lookRotation({1.f, 0.f, 0.f}));
        engine::Time::setTimeScale(0.f);
        stepAt(fps, fps);
        EXPECT_EQ(o->position(), start);
        EXPECT_NEAR(o->forward().x, 1.f, 1e-5f);
        engine::Time::setTimeScale(1.f);
        stepAt(fps, fps);
        // Half a turn each sixtieth of a second faces it round within a few frames: almost the
        // whole second's 3 units go toward the player.
        EXPECT_NEAR(glm::distance(o->position(), start), 3.f, 0.15f);
        EXPECT_NEAR(o->position().x - start.x, -2.85f, 0.15f);
        world.destroy(o);
        frames(1);
    }
}

TEST_F(DamageTiming, TheSimpleChaserKeepsToTheGroundAsItClimbs) {
    const auto* terrain = world.findObjectOfType<engine::LevelTerrain>();
    ASSERT_NE(terrain, nullptr);
    auto* o = world.createUnborn("Chaser");
    o->addComponent<engine::Animator>()->controller = "chaser";
    auto* chaser = o->addComponent<chasenew>();
    chaser->player = player;
    chaser->Chase_Distancee = 14.f;
    // On the slope west of the player, a little sunk into the ground as a scene may place it.
    const glm::vec3 start(player->position().x - 13.f, 0.f, player->position().z);
    o->transform().localPosition = {start.x, terrain->heightAt(start.x, start.z) - 0.1f, start.z};
    o->transform().localRotation = engine::lookRotation({1.f, 0.f, 0.f});
    world.enter(o);
    frames(120);
    const glm::vec3 at = o->position();
    EXPECT_GT(at.x - start.x, 5.f);  // it came most of the way up
    EXPECT_GT(at.y - (terrain->heightAt(start.x, start.z) - 0.1f), 0.2f);
    EXPECT_NEAR(at.y, terrain->heightAt(at.x, at.z) - 0.1f, 1e-4f);
}

}  // namespace
