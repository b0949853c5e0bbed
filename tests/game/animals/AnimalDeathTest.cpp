// Death: the kill reward, the objective count, the falling body, and the respawn path.

#include <gtest/gtest.h>

#include "HuntFixture.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "fpskit/ShotFeedback.h"
#include "game/animals/AnimalClasses.h"
#include "game/animals/chasenew.h"
#include "services/minimap/Minimap.h"

using namespace game;
using hunt_test::HuntFixture;

namespace {

using AnimalDeath = HuntFixture;

TEST_F(AnimalDeath, FourHitsKillAndTheDeathRunsOnce) {
    // The total is set before the first frame, and one counted death then takes myenemiesleft from
    // 2 to 1.
    left->enterTotalEnimes = 2;
    auto* cow = spawn("cow", {15, 0, 15});
    frames(1);
    auto* health = cow->getComponent<CowHealth>();
    // Taken after the first frame, so the cow's own marker is included and its death must lower
    // the count by exactly one.
    const size_t markers = services::Minimap::count();
    // Three hits take 75 points and leave the cow alive; the fourth brings the total to 100 and
    // kills it.
    for (int i = 0; i < 3; ++i) health->ApplyDamage(25.f);
    EXPECT_FALSE(health->isDead);
    health->ApplyDamage(25.f);
    EXPECT_TRUE(health->isDead);
    // The reward varies between 100 and 199, so the amount is kept to show that a later hit pays
    // nothing more.
    const int paid = engine::Prefs::getInt("score");
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 199);
    EXPECT_EQ(left->myenemiesleft, 1);
    EXPECT_EQ(services::Minimap::count(), markers - 1);
    EXPECT_FALSE(cow->getComponent<CowController>()->enabled());
    EXPECT_FALSE(cow->getComponent<engine::NavMeshAgent>()->enabled());
    // In death the collider turns solid and the body stops being kinematic, so physics can drop it
    // and the ground can hold it. The agent is off by then and no longer steers the object.
    EXPECT_FALSE(cow->getComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_FALSE(cow->getComponent<engine::Rigidbody>()->isKinematic);
    health->ApplyDamage(25.f);  // a fifth changes nothing
    EXPECT_EQ(engine::Prefs::getInt("score"), paid);
    EXPECT_EQ(left->myenemiesleft, 1);
    auto* anim = cow->getComponent<engine::Animator>();
    // The two waits end at 2.4 s and 2.6 s, either side of the 2.5 s at which the animator stops.
    seconds(2.4);
    EXPECT_TRUE(anim->enabled());
    seconds(0.2);
    EXPECT_FALSE(anim->enabled());  // stopped 2.5 s after death
}

// The crosshair answers: a mark for every hit on an animal, the kill mark for the last one.
TEST_F(AnimalDeath, HitsAndTheKillAreConfirmedToTheCrosshair) {
    auto* cow = spawn("cow", {15, 0, 15});
    frames(1);
    auto* health = cow->getComponent<CowHealth>();
    // The time is taken before the hits and used for both queries, so fading cannot affect which
    // mark is seen.
    const double now = engine::Time::realtime();
    health->ApplyDamage(25.f);
    EXPECT_EQ(fpskit::ShotFeedback::marker(now), fpskit::HitMarker::Hit);
    // With the 25 already taken this makes 105, enough to kill, so the kill mark must replace the
    // hit mark that is still showing.
    health->ApplyDamage(80.f);
    EXPECT_EQ(fpskit::ShotFeedback::marker(now), fpskit::HitMarker::Kill);
    seconds(1.0);  // the kill mark has faded
    const double later = engine::Time::realtime();
    health->ApplyDamage(25.f);  // the dead take no more, and mark nothing
    EXPECT_EQ(fpskit::ShotFeedback::marker(later), fpskit::HitMarker::None);
}

TEST_F(AnimalDeath, BoarStopsItsAnimatorSoonerAndTheBodyFalls) {
    auto* boar = spawn("boar", {15, 0, 15});
    frames(1);
    const float startY = boar->position().y;
    boar->setPosition(boar->position() + glm::vec3(0, 3, 0));  // dies in the air
    boar->getComponent<EnemyHealth>()->ApplyDamage(500.f);
    auto* anim = boar->getComponent<engine::Animator>();
    // At 1.6 s a cow's animator would still be running, so this also checks that the boar uses its
    // own shorter delay.
    seconds(1.6);
    EXPECT_FALSE(anim->enabled());
    EXPECT_LT(boar->position().y, startY + 1.5f);  // physics took the body
}

TEST_F(AnimalDeath, RespawningElephantIsReplacedFiveSecondsLaterAndCountsForNothing) {
    left->enterTotalEnimes = 5;
    frames(1);
    // Created unborn so that the prefab, count and spawn point are in place before the manager
    // starts up in world.enter.
    auto* managerObject = world.createUnborn("Elephants");
    auto* manager = managerObject->addComponent<ElephantManager>();
    manager->Zombie = {"elephant_random"};
    manager->tzZombieCount = 1;
    // With the wait at 100 s, the elephant found after about five seconds cannot be the result of
    // that wait and must come from the death.
    manager->wait_before_spawn_zombie = 100.f;
    auto* point = world.createObject("Spawn1", nullptr);
    point->setPosition(ground(20, -20));
    manager->SpawnPoints = {point};
    world.enter(managerObject);
    frames(1);
    auto elephants = world.findAllWithTag("Elephant");
    ASSERT_EQ(elephants.size(), 1u);
    // A handle turns false once its object is gone, which a raw pointer could not report.
    engine::Handle<engine::SceneObject> first(elephants[0]);
    first->getComponent<ElephantHealth>()->ApplyDamage(1000.f);
    // The total stays at 5 because a respawning animal does not count towards the objective.
    EXPECT_EQ(left->myenemiesleft, 5);
    seconds(4.9);
    EXPECT_TRUE(first);
    seconds(0.2);
    EXPECT_FALSE(first);
    elephants = world.findAllWithTag("Elephant");
    ASSERT_EQ(elephants.size(), 1u);
    EXPECT_LT(glm::distance(elephants[0]->position(), point->position()), 1.5f);
    EXPECT_EQ(manager->tzZombieCount, 0);
}

TEST_F(AnimalDeath, SpawnManagerCountsAndCaps) {
    frames(1);
    auto* o = world.createUnborn("Lions");
    auto* manager = o->addComponent<LionManager>();
    manager->Zombie = {"lion_random"};
    manager->tzZombieCount = 3;
    for (int i = 0; i < 3; ++i) {
        auto* p = world.createObject("P" + std::to_string(i));
        // The three points lie 8 units apart, at x -20, -12 and -4.
        p->setPosition(ground(-20.f + 8.f * static_cast<float>(i), 20));
        manager->SpawnPoints.emplace_back(p);
    }
    world.enter(o);
    frames(1);
    EXPECT_EQ(world.findAllWithTag("Lion").size(), 3u);
    // Spawning uses tzZombieCount up, from 3 to 0, while Initial_tz_Zombie_Countl keeps the
    // starting 3 as the cap.
    EXPECT_EQ(manager->tzZombieCount, 0);
    EXPECT_EQ(manager->Initial_tz_Zombie_Countl, 3);
    // A death reported with false adds nothing. Five reported with true would make 5, but the
    // count stops at the initial 3.
    manager->ZombieDied(false);
    EXPECT_EQ(manager->tzZombieCount, 0);
    for (int i = 0; i < 5; ++i) manager->ZombieDied(true);
    EXPECT_EQ(manager->tzZombieCount, 3);  // never above the scene's count
}

TEST_F(AnimalDeath, SimpleChaserDiesAtZeroHealthAndGoesFiveSecondsLater) {
    auto* o = world.createUnborn("Chaser");
    o->addComponent<engine::Animator>()->controller = "chaser";
    auto* chaser = o->addComponent<chasenew>();
    chaser->player = player;
    // Health is zero before the object enters the world, so the chaser dies on its first update
    // without being hit.
    chaser->EnemyHealth = 0.f;
    world.enter(o);
    o->setPosition(player->position() + glm::vec3(10, 0, 0));  // exactly the chase distance: not pursued
    engine::Handle<engine::SceneObject> h(o);
    frames(1);
    EXPECT_TRUE(o->getComponent<engine::Animator>()->getBool("walk"));
    EXPECT_TRUE(engine::Log::contains("Enemy Die"));
    // The waits end just before and just after five seconds, so the handle must still hold at the
    // first check and be empty at the second.
    seconds(4.9);
    EXPECT_TRUE(h);
    seconds(0.2);
    EXPECT_FALSE(h);
}

}  // namespace
