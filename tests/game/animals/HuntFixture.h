/*
 * Gives each test a world of its own that moves only when the test steps it, one sixtieth of a
 * second at a time, so results do not hang on real time. SetUp seeds the random numbers, points
 * the static preferences at the fixture's own store and installs the kit hooks before it creates
 * an object. The ground enters the world ahead of the player, whose placing looks up a point on
 * it. Derived fixtures call this SetUp first, add animals with spawn or place, then advance with
 * frames or seconds.
 */
#pragma once
// A small hunting ground built in code: the demo terrain, a player, the HUD components that a kill
// reaches, and animals made from the game's own templates.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/LevelTerrain.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TemplateLibrary.h"
#include "fpskit/KitHooks.h"
#include "fpskit/PlayerCharacter.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalHealth.h"
#include "game/animals/HitRouting.h"
#include "game/progress/EnemyLeft.h"
#include "game/progress/GameManager.h"
#include "game/progress/ScoreScript.h"

namespace hunt_test {

class HuntFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Random::seed(11);
        engine::Prefs::use(&store);
        game::installKitHooks();
        auto* ground = world.createUnborn("Ground");
        // The level is set while the object is still unborn, so the terrain already has it on
        // entering the world.
        ground->addComponent<engine::LevelTerrain>()->level = "demo";
        world.enter(ground);
        auto* hud = world.createObject("Hud");
        score = hud->addComponent<game::ScoreScript>();
        left = hud->addComponent<game::EnemyLeft>();
        player = world.createUnborn("Player");
        player->setTag("Player");
        player->setLayer(9);
        player->addComponent<engine::CapsuleCollider>();
        character = player->addComponent<fpskit::PlayerCharacter>();
        world.enter(player);
        place(player, {0, 0, 0});
    }
    // The static preferences point at a member of this fixture, so they are detached before that
    // store is destroyed.
    void TearDown() override { engine::Prefs::use(nullptr); }
    // A point on the ground near (x, z).
    glm::vec3 ground(float x, float z) {
        const auto hit = engine::NavMeshQuery::samplePosition({x, 0.f, z}, 20.f);
        // With no navigable point within 20 units the height falls back to 0, so callers get a
        // position either way.
        return hit.found ? hit.point : glm::vec3(x, 0.f, z);
    }
    void place(engine::SceneObject* o, glm::vec3 near) { o->setPosition(ground(near.x, near.z)); }
    engine::SceneObject* spawn(const std::string& templ, glm::vec3 near) {
        auto* o = engine::TemplateLibrary::instantiate(world, {templ}, ground(near.x, near.z), glm::quat(1, 0, 0, 0));
        EXPECT_NE(o, nullptr) << templ;
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // Rounds to the nearest whole frame: 1.9 s gives 114 frames, 2.1 s gives 126.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    // Declared before the world, so the world and its components are destroyed first.
    engine::PrefStore store;
    engine::World world;
    engine::SceneObject* player = nullptr;
    fpskit::PlayerCharacter* character = nullptr;
    game::ScoreScript* score = nullptr;
    game::EnemyLeft* left = nullptr;
};

}  // namespace hunt_test
