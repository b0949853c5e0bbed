// An attacking animal's body stays outside the player's capsule (and so clear of the camera), for
// every species, while it still stands close enough to attack.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "HuntFixture.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/animals/AnimalClasses.h"
#include "game/animals/BodyClearance.h"

using namespace game;
using hunt_test::HuntFixture;

namespace {

float groundDistance(const engine::SceneObject& a, const engine::SceneObject& b) {
    const glm::vec3 d = a.position() - b.position();
    return std::sqrt(d.x * d.x + d.z * d.z);
}

class BodyClearanceTest : public HuntFixture {
protected:
    void SetUp() override {
        HuntFixture::SetUp();
        player->getComponent<engine::CapsuleCollider>()->radius = 0.4f;  // the player template's
    }
};

TEST_F(BodyClearanceTest, AnAttackingAnimalStopsOutsideThePlayer) {
    struct Case {
        const char* templ;
        const char* controller;
    };
    const Case cases[] = {{"stag", "StagController"},   {"elephant", "ElephantController"},
                          {"wolf", "WolfController"},   {"bear", "BearController"},
                          {"rhino", "RhinoController"}, {"boar", "EnemyController"},
                          {"lion", "LionController"},   {"cow", "CowController"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        auto* animal = spawn(c.templ, {10, 0, 10});
        ASSERT_NE(animal, nullptr);
        frames(1);
        // Right on top of the player, in the middle of an attack.
        animal->setPosition(player->position() + glm::vec3(0.3f, 0.f, 0.1f));
        const float reach = BodyClearance::reach(*animal);
        EXPECT_GT(reach, 0.5f) << "the body has a size";
        frames(3);
        const float d = groundDistance(*animal, *player);
        EXPECT_GE(d, reach + 0.4f) << "the body is inside the player's capsule";
        // Still close enough to go on attacking.
        auto* controller = animal->getComponent(c.controller);
        ASSERT_NE(controller, nullptr);
        float attack = 0.f;
        nlohmann::json v = controller->type()->field("attack_Distance")->get(*controller);
        attack = v.get<float>();
        EXPECT_LE(d, attack);
        world.destroy(animal);
        frames(1);
    }
}

TEST_F(BodyClearanceTest, ThePlayerWalkingIntoAnAttackingStagPushesItBack) {
    auto* stag = spawn("stag", {10, 0, 10});
    frames(1);
    stag->setPosition(player->position() + glm::vec3(0.f, 0.f, 1.9f));
    auto* controller = stag->getComponent<StagController>();
    frames(2);
    ASSERT_EQ(controller->enemyState, StagController::State::ATTACK);
    const float minimum = BodyClearance::reach(*stag) + 0.4f;
    for (int i = 0; i < 30; ++i) {
        player->setPosition(player->position() + glm::vec3(0.f, 0.f, 0.05f));  // 3 m/s straight at it
        frames(1);
        EXPECT_GE(groundDistance(*stag, *player), minimum) << "frame " << i;
    }
}

TEST_F(BodyClearanceTest, ADeadAnimalIsLeftWhereItFalls) {
    // The first of two wolves, so that the class's current instance is another animal: the dead
    // one's body must stay where it fell even with a live wolf of its class about.
    auto* wolf = spawn("wolf", {10, 0, 10});
    spawn("wolf", {-10, 0, -10});
    frames(1);
    wolf->getComponent<WolfHealth>()->ApplyDamage(1000.f);
    frames(1);
    wolf->setPosition(player->position() + glm::vec3(0.3f, 0.f, 0.f));
    frames(2);
    EXPECT_LT(groundDistance(*wolf, *player), 0.5f);
}

}  // namespace
