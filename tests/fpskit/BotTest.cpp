#include "tests/fpskit/KitFixture.h"

#include <glm/geometric.hpp>

#include "fpskit/BotSystem.h"
#include "engine/physics/Collider.h"
#include "fpskit/BotTargets.h"

namespace fpskit::test {
namespace {

class BotTest : public KitFixture {};

TEST_F(BotTest, WalksToTheNearestTargetTurnsAndShootsItDead) {
    floor(80.f);
    auto p = player();
    p.pistol->range = 30.f;  // the bot has to walk into range
    auto* far = target("Far", {-10, 0, -70});
    auto* near = target("Near", {30, 0, 55});  // to the right and ahead, out of range
    frames(1);
    Bot::setEnabled(true);
    const float startDistance = glm::distance(p.root->position(), near->object().position());
    double t = 0;
    while (near->alive() && t < 30) {
        seconds(0.5);
        t += 0.5;
    }
    EXPECT_FALSE(near->alive()) << "still alive after " << t << " s";
    EXPECT_LT(glm::distance(p.root->position(), near->object().position()), p.pistol->range);
    EXPECT_GT(startDistance, p.pistol->range + 30.f);
    EXPECT_LT(p.pistol->magazine + p.pistol->ammo, 72);
    EXPECT_TRUE(far->alive());
    // Next it goes for the other one.
    seconds(1);
    ASSERT_NE(world.findSystem<BotSystem>(), nullptr);
    EXPECT_EQ(world.findSystem<BotSystem>()->currentTarget(), &far->object());
}

TEST_F(BotTest, UsesAHealthPackWhenHurtAndHuntsWhatTheGameLists) {
    floor();
    auto p = player();
    // The game's animal is no kit Target: only the game's list makes it a target.
    auto* animal = box("Animal", {0, 0.5f, -10}, glm::vec3(1.f), 20);
    BotTargets::collect = [&](std::vector<engine::SceneObject*>& out) { out.push_back(animal); };
    int hits = 0;
    KitHooks::onWeaponHit = [&](const engine::RaycastHit& hit) {
        if (hit.collider && &hit.collider->object() == animal) ++hits;
    };
    engine::Prefs::setInt("GiveHealth", 1);
    frames(1);
    p.character->hitPoints = 30.f;
    Bot::setEnabled(true);
    seconds(3);
    BotTargets::collect = nullptr;
    EXPECT_FLOAT_EQ(p.character->hitPoints, 100.f);
    EXPECT_EQ(engine::Prefs::getInt("GiveHealth"), 0);
    EXPECT_GE(hits, 3);  // it turned round and kept shooting the animal behind it
}

TEST_F(BotTest, ThrowsAGrenadeAtAGroup) {
    floor();
    auto p = player();
    for (float x : {-1.5f, 0.f, 1.5f}) target("Pack", {x, 0, 14}, 1000.f);
    p.grenade->ammo = 1;
    engine::Prefs::setInt("grenade", 1);
    frames(1);
    Bot::setEnabled(true);
    seconds(2);
    EXPECT_EQ(engine::Prefs::getInt("grenade"), 0);
    EXPECT_EQ(p.grenade->ammo, 0);
}

TEST_F(BotTest, SwitchedOffItLetsGo) {
    floor();
    player();
    target("Far", {0, 0, 50});
    frames(1);
    Bot::setEnabled(true);
    seconds(0.5);
    EXPECT_NE(InputActions::move(), glm::vec2(0.f));
    Bot::setEnabled(false);
    frames(1);
    EXPECT_EQ(InputActions::move(), glm::vec2(0.f));
    EXPECT_FALSE(InputActions::held(Action::Fire));
}

}  // namespace
}  // namespace fpskit::test
