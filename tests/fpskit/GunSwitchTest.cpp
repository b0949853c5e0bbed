// Changing guns: forward and back through the owned guns in order, the switch's raise, the
// message with only one gun, and the slower look while zoomed.

#include "tests/fpskit/KitFixture.h"

namespace fpskit::test {
namespace {

// Each test assigns player_ before calling the helpers, because gun() hangs new guns under that
// player's camera and after() reads its current weapon.
class GunSwitchTest : public KitFixture {
protected:
    Weapon* gun(Player& p, const char* name, bool owned) {
        auto* o = world.createUnborn(name, p.root->child("Camera"));
        auto* w = o->addComponent<Weapon>();
        // Ownership is set before the gun enters the world, so it never appears there with the
        // wrong state.
        w->haveWeapon = owned;
        w->zoomFieldOfView = 20.f;
        world.enter(o);
        return w;
    }
    // Runs a single frame after the press, so the result is the gun chosen in that very frame,
    // while its raise may still be under way.
    Weapon* after(Action a) {
        InputActions::press(a);
        frames(1);
        return player_.weapons->current();
    }
    Player player_;
};

TEST_F(GunSwitchTest, NextAndPreviousWalkTheOwnedGunsInOrderAndWrap) {
    floor();
    player_ = player();
    Weapon* rifle = gun(player_, "Rifle", true);
    gun(player_, "Smg", false);  // in the shop still: skipped
    Weapon* sniper = gun(player_, "Sniper", true);
    frames(1);
    ASSERT_EQ(player_.weapons->current(), player_.pistol);

    // Each step starts from the gun the last one left. The third goes forward from the last gun to
    // the pistol, and the fourth goes back from the pistol to the sniper, so both ends of the wrap
    // are covered.
    const struct {
        Action action;
        Weapon* expected;
    } steps[] = {
        {Action::GunChange, rifle},    {Action::GunChange, sniper},  {Action::GunChange, player_.pistol},
        {Action::GunPrevious, sniper}, {Action::GunPrevious, rifle}, {Action::GunPrevious, player_.pistol},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.expected->object().name());
        EXPECT_EQ(after(s.action), s.expected);
        EXPECT_TRUE(s.expected->object().activeSelf());
    }
    EXPECT_EQ(HudMessages::current(engine::Time::realtime()), "");
}

TEST_F(GunSwitchTest, TheNewGunComesUpOverTheSwitchTime) {
    floor();
    player_ = player();
    gun(player_, "Rifle", true);
    // Lets any raise from the start finish, so that the drop after the change can only come from
    // the switch.
    seconds(1);
    EXPECT_FLOAT_EQ(player_.weapons->switchProgress(), 1.f);
    after(Action::GunChange);
    EXPECT_LT(player_.weapons->switchProgress(), 0.2f);
    // Half the switch time puts the progress near 0.5; the wide bounds leave room for the frame
    // already run and for rounding to whole frames.
    seconds(PlayerWeapons::kSwitchSeconds * 0.5);
    EXPECT_GT(player_.weapons->switchProgress(), 0.3f);
    EXPECT_LT(player_.weapons->switchProgress(), 0.8f);
    seconds(PlayerWeapons::kSwitchSeconds);
    EXPECT_FLOAT_EQ(player_.weapons->switchProgress(), 1.f);
}

TEST_F(GunSwitchTest, WithOneGunOwnedAMessageSaysSoAndTheGunStays) {
    floor();
    player_ = player();
    seconds(1);
    for (Action a : {Action::GunChange, Action::GunPrevious}) {
        EXPECT_EQ(after(a), player_.pistol);
        EXPECT_EQ(HudMessages::current(engine::Time::realtime()), "Only one gun owned");
        EXPECT_FLOAT_EQ(player_.weapons->switchProgress(), 1.f) << "no switch dip for nothing";
    }
}

TEST_F(GunSwitchTest, LookTurnsSlowerThroughTheZoomInStepWithTheView) {
    floor();
    player_ = player();
    frames(1);
    const float before = player_.movement->yaw();
    InputActions::addLook({10.f, 0.f});
    frames(1);
    // Unzoomed, one unit of look turns the player one degree, which is the base for the zoomed
    // figure below.
    EXPECT_NEAR(player_.movement->yaw() - before, 10.f, 1e-3f);

    player_.pistol->zoomFieldOfView = 20.f;
    InputActions::press(Action::Zoom);
    frames(1);
    ASSERT_TRUE(player_.weapons->zoomed());
    // Read afresh once zoomed, so the 10 degrees already turned do not count in the second
    // difference.
    const float zoomedFrom = player_.movement->yaw();
    InputActions::addLook({10.f, 0.f});
    frames(1);
    // tan(10°) / tan(30°): the picture moves as much per mouse step as it did unzoomed.
    EXPECT_NEAR(player_.movement->yaw() - zoomedFrom, 10.f * 0.30541f, 0.05f);
}

}  // namespace
}  // namespace fpskit::test
