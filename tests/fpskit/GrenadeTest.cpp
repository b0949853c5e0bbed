/*
 * Sets off blasts, either directly through GrenadeProjectile::explode or by pressing the grenade
 * action, and checks who is hurt, by how much and when. The onBlast hook notes each collider the
 * blast reports, so a test installs it before the explosion and reads the lists afterwards. The
 * last test also follows the stored grenade count next to the weapon's own ammo.
 */
#include "tests/fpskit/KitFixture.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "fpskit/GrenadeProjectile.h"

namespace fpskit::test {
namespace {

class GrenadeTest : public KitFixture {
protected:
    // The object is created unborn so that its layer, position and collider radius are set before
    // it enters the world.
    engine::SceneObject* animal(const char* name, glm::vec3 at) {
        auto* o = world.createUnborn(name);
        o->setLayer(20);
        o->transform().localPosition = at;
        o->addComponent<engine::SphereCollider>()->radius = 0.5f;
        world.enter(o);
        return o;
    }
    std::vector<std::string> blasted;
    std::vector<float> amounts;
    // Names and amounts are pushed together, so the same index in both lists belongs to one
    // report.
    void recordBlasts() {
        KitHooks::current().onBlast = [this](engine::Collider& c, float damage) {
            blasted.push_back(c.object().name());
            amounts.push_back(damage);
        };
    }
    bool wasBlasted(const std::string& name) const {
        return std::find(blasted.begin(), blasted.end(), name) != blasted.end();
    }
};

TEST_F(GrenadeTest, WallShieldsWhatIsBehindItAndTheOpenIsReached) {
    recordBlasts();
    box("Wall", {0, 1, 2}, {6, 4, 0.4f});
    animal("Hidden", {0, 1, 4});
    animal("Open", {3, 1, 0});
    animal("TooFar", {0, 1, -9});
    frames(1);
    // Hidden is 4 m away, inside the 6 m radius, but the wall fills z 1.8 to 2.2 between them.
    // TooFar fails on distance alone: 9 m less its 0.5 m radius is still 8.5 m.
    GrenadeProjectile::explode({0, 1, 0}, 6.f, 80.f, 0.5f);
    EXPECT_FALSE(wasBlasted("Hidden"));
    EXPECT_TRUE(wasBlasted("Open"));
    EXPECT_TRUE(wasBlasted("Wall"));  // the wall itself is in the open too
    EXPECT_FALSE(wasBlasted("TooFar"));
    EXPECT_EQ(std::count(blasted.begin(), blasted.end(), "Open"), 1);
    // Full damage at every distance: Open at 3 m takes the same 80 as the nearer wall.
    for (float a : amounts) EXPECT_FLOAT_EQ(a, 80.f);
}

TEST_F(GrenadeTest, KitRulesHurtTargetsAndThePlayerBeforeTheHook) {
    auto p = player({0, 0, -2});
    auto* t = target("Dummy", {2, 0, 0});
    frames(1);
    // Stays at -1 if the hook never runs for the Dummy, so a missing call cannot pass as a correct
    // reading.
    float targetSeen = -1.f;
    KitHooks::current().onBlast = [&](engine::Collider& c, float) {
        if (c.object().name() == "Dummy") targetSeen = t->hitPoints;
    };
    GrenadeProjectile::explode({0, 0.5f, 0}, 5.f, 60.f, 0.5f);
    EXPECT_FLOAT_EQ(targetSeen, 40.f);
    EXPECT_FLOAT_EQ(t->hitPoints, 40.f);
    // The last argument of explode scales the player's share: 60 * 0.5 = 30, taken from 100.
    EXPECT_FLOAT_EQ(p.character->hitPoints, 70.f);
}

TEST_F(GrenadeTest, EachThrowWritesOneLessAndTheFuseEndsInABlast) {
    recordBlasts();
    floor();
    auto p = player();
    animal("Wolf", {2, 0.5f, 13});  // beside where the grenade comes to rest
    p.grenade->ammo = 2;
    p.grenade->fireRate = 1.f;
    p.grenade->fuseSeconds = 1.5f;
    p.grenade->blastRadius = 6.f;
    p.grenade->blastDamage = 100.f;
    engine::Prefs::setInt(kGrenades, 2);
    frames(1);

    InputActions::press(Action::Grenade);
    frames(1);
    EXPECT_EQ(engine::Prefs::getInt(kGrenades), 1);
    EXPECT_EQ(p.grenade->ammo, 1);
    InputActions::press(Action::Grenade);  // too soon after the first
    frames(1);
    EXPECT_EQ(engine::Prefs::getInt(kGrenades), 1);
    EXPECT_TRUE(blasted.empty());

    // Outlasts the 1.5 s fuse and also the 1 s fire rate, so the next press is free to throw.
    seconds(1.6);
    EXPECT_TRUE(wasBlasted("Wolf"));
    EXPECT_TRUE(world.findObjectsOfType<GrenadeProjectile>().empty());

    // The store is not a floor: the game brings a negative count back itself.
    engine::Prefs::setInt(kGrenades, 0);
    InputActions::press(Action::Grenade);
    frames(1);
    EXPECT_EQ(engine::Prefs::getInt(kGrenades), -1);
    EXPECT_EQ(p.grenade->ammo, 0);
    // This press is both too early and without ammo; the one after 1.1 s is past the fire rate, so
    // only the empty ammo can stop it.
    InputActions::press(Action::Grenade);  // nothing left to throw
    seconds(1.1);
    InputActions::press(Action::Grenade);
    frames(1);
    EXPECT_EQ(engine::Prefs::getInt(kGrenades), -1);
}

}  // namespace
}  // namespace fpskit::test
