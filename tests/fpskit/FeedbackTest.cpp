// What the player is shown of their own shots: impacts by surface, hit and kill marks and their
// timing, the last kill shot, the flinch of what was hit, grenade arcs and blasts, the "no grenades" message.

#include "tests/fpskit/KitFixture.h"

#include "fpskit/WeaponShot.h"

#include "engine/physics/Collider.h"
#include "fpskit/GrenadeProjectile.h"

namespace fpskit::test {
namespace {

class FeedbackTest : public KitFixture {
protected:
    double now() const { return engine::Time::realtime(); }
    void shoot() {
        InputActions::press(Action::Fire);
        frames(1);
    }
};

TEST_F(FeedbackTest, AHitMarksTheCrosshairBrieflyAndAKillLongerAndDistinctly) {
    floor();
    auto p = player();
    auto* t = target("Deer", {0, 1.1f, 10}, 50.f);  // two rounds of 25
    frames(1);
    EXPECT_EQ(ShotFeedback::marker(now()), HitMarker::None);

    shoot();
    float strength = 0.f;
    EXPECT_EQ(ShotFeedback::marker(now(), &strength), HitMarker::Hit);
    EXPECT_GT(strength, 0.9f);
    const auto& impacts = ShotFeedback::impacts(now());
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_EQ(impacts.back().surface, Surface::Flesh);
    EXPECT_EQ(impacts.back().object.get(), &t->object());
    EXPECT_GT(ShotFeedback::flinch(&t->object(), now()), 0.9f);
    seconds(0.4);
    EXPECT_EQ(ShotFeedback::marker(now()), HitMarker::None);
    EXPECT_EQ(ShotFeedback::flinch(&t->object(), now()), 0.f);
    EXPECT_FALSE(ShotFeedback::lastKill()) << "a round that only wounds is no kill shot";

    shoot();  // the second round kills
    EXPECT_FALSE(t->alive());
    // Kept for the kill camera: from the eye to where it struck, and when.
    const auto kill = ShotFeedback::lastKill();
    ASSERT_TRUE(kill);
    EXPECT_NEAR(kill->point.z, impacts.back().point.z, 1e-4f);
    EXPECT_EQ(kill->from, impacts.back().from);
    EXPECT_EQ(kill->at, now());
    EXPECT_EQ(ShotFeedback::marker(now()), HitMarker::Kill);
    seconds(0.4);  // past a hit mark's time, within a kill's
    EXPECT_EQ(ShotFeedback::marker(now()), HitMarker::Kill);
    seconds(0.3);
    EXPECT_EQ(ShotFeedback::marker(now()), HitMarker::None);
    (void)p;
}

TEST_F(FeedbackTest, GroundTakesDustAndTheGamesOwnAnimalsBleedWhenItConfirms) {
    floor();
    player();
    auto* wall = box("Rock", {0, 1.5f, 8}, {4, 3, 1});
    frames(1);
    shoot();
    ASSERT_EQ(ShotFeedback::impacts(now()).size(), 1u);
    EXPECT_EQ(ShotFeedback::impacts(now()).back().surface, Surface::Dust);
    EXPECT_NEAR(ShotFeedback::impacts(now()).back().point.z, 7.5f, 0.01f);
    EXPECT_EQ(ShotFeedback::marker(now()), HitMarker::None) << "a rock is no hit";

    // The game confirms from its hit hook when the round reached one of its animals.
    wall->setTag("Lion");
    KitHooks::current().onWeaponShot = [&](const WeaponShot& shot) {
        if (!shot.hit) return;
        const engine::RaycastHit& hit = *shot.hit;
        if (hit.collider && hit.collider->object().tag() == "Lion") ShotFeedback::confirmHit(false, now());
    };
    seconds(0.3);  // the pistol's fire rate
    shoot();
    EXPECT_EQ(ShotFeedback::impacts(now()).back().surface, Surface::Flesh);
    EXPECT_EQ(ShotFeedback::marker(now()), HitMarker::Hit);

    // A miss leaves nothing, and impacts fade.
    wall->setActive(false);
    seconds(0.3);
    shoot();
    seconds(1.0);
    EXPECT_TRUE(ShotFeedback::impacts(now()).empty());
}

TEST_F(FeedbackTest, AThrownGrenadeLeavesItsArcAndItsBlastWithNoneLeftAMessageSaysSo) {
    floor();
    auto p = player();
    frames(1);
    InputActions::press(Action::Grenade);
    frames(1);
    EXPECT_EQ(HudMessages::current(now()), "no grenades");
    EXPECT_TRUE(world.findObjectsOfType<GrenadeProjectile>().empty());
    seconds(1.6);
    EXPECT_EQ(HudMessages::current(now()), "");

    p.grenade->ammo = 1;
    InputActions::press(Action::Grenade);
    frames(1);
    auto grenades = world.findObjectsOfType<GrenadeProjectile>();
    ASSERT_EQ(grenades.size(), 1u);
    seconds(0.5);
    const auto& arc = grenades[0]->trail();
    ASSERT_GE(arc.size(), 20u);
    EXPECT_GT(arc.back().z, arc.front().z + 3.f) << "flies forward";
    EXPECT_TRUE(ShotFeedback::blasts(now()).empty());
    seconds(2.5);
    ASSERT_EQ(ShotFeedback::blasts(now()).size(), 1u);
    EXPECT_FLOAT_EQ(ShotFeedback::blasts(now()).back().radius, p.grenade->blastRadius);
    seconds(2.5);
    EXPECT_TRUE(ShotFeedback::blasts(now()).empty());
}

}  // namespace
}  // namespace fpskit::test
