/*
 * Drives the kit's guns through simulated input and checks magazines, reserves, the gun in hand
 * and the messages to the player. A typical test lays a floor, makes a player, presses an action,
 * steps the world and then reads the result. A press does nothing by itself: frames have to be
 * stepped before its effect can be checked. Extra objects are made unborn, given their components
 * and values, and only then entered into the world.
 */
#include "tests/fpskit/KitFixture.h"

#include "fpskit/WeaponShot.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "fpskit/AmmoCrate.h"
#include "fpskit/WeaponPickup.h"

namespace fpskit::test {
namespace {

class WeaponTest : public KitFixture {};

TEST_F(WeaponTest, FireRayRunsTheHitHookBeforeTheKitsOwnHandling) {
    floor();
    auto p = player();
    auto* t = target("Deer", {0, 1.1f, 10});  // centre at eye height, straight ahead
    std::vector<float> seenHitPoints;
    std::vector<std::string> seenTags;
    // The hook captures the test's locals by reference and notes the target's hit points at the
    // moment it runs. Reading 100 there and 75 after the frame proves the order: hook first, then
    // the kit's 25 points of damage.
    KitHooks::current().onWeaponShot = [&](const WeaponShot& shot) {
        // A shot that meets nothing carries no hit. Leaving here keeps the two vectors the same
        // length, one entry for each hit.
        if (!shot.hit) return;
        const engine::RaycastHit& hit = *shot.hit;
        seenHitPoints.push_back(t->hitPoints);
        seenTags.push_back(hit.collider ? hit.collider->object().name() : "");
    };
    frames(1);
    InputActions::press(Action::Fire);
    frames(1);
    // This stops the test if no hit was recorded, so the index below does not read an empty
    // vector.
    ASSERT_EQ(seenTags, std::vector<std::string>{"Deer"});
    EXPECT_FLOAT_EQ(seenHitPoints[0], 100.f);  // the kit had not touched the target yet
    EXPECT_FLOAT_EQ(t->hitPoints, 75.f);       // ... and did afterwards
    EXPECT_EQ(p.pistol->magazine, 11);
}

TEST_F(WeaponTest, HitPushesARigidBody) {
    floor();
    player();
    auto* o = world.createUnborn("Crate");
    o->transform().localPosition = {0, 1.6f, 6};
    o->addComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
    auto* body = o->addComponent<engine::Rigidbody>();
    // Without gravity the box hangs in the line of fire, and any speed along z has to come from
    // the shot.
    body->useGravity = false;
    world.enter(o);
    frames(1);
    InputActions::press(Action::Fire);
    frames(3);
    EXPECT_GT(body->velocity().z, 0.f);
}

TEST_F(WeaponTest, FireRateMagazineAndReload) {
    floor();
    auto p = player();
    p.pistol->fireRate = 5.f;
    p.pistol->magazine = p.pistol->magazineSize = 3;
    // Four spare rounds against a magazine of three give one full and one partial reload. The
    // first takes 3 and leaves 1; after one more shot the magazine holds 2, and the second reload
    // takes the last round, ending at 3 and 0.
    p.pistol->ammo = 4;
    p.pistol->reloadSeconds = 1.f;
    frames(1);
    InputActions::setHeld(Action::Fire, true);
    seconds(0.5);  // 5 per second: the third round goes at 0.4 s, then the magazine is empty
    EXPECT_EQ(p.pistol->magazine, 0);
    seconds(0.3);  // the empty gun reloads by itself
    EXPECT_TRUE(p.pistol->reloading());
    // Fire is let go during the reload; if it were still held, the fresh magazine would be spent
    // before it is checked.
    InputActions::setHeld(Action::Fire, false);
    seconds(1.0);
    EXPECT_EQ(p.pistol->magazine, 3);
    EXPECT_EQ(p.pistol->ammo, 1);
    InputActions::press(Action::Fire);
    frames(1);
    InputActions::press(Action::Reload);
    seconds(1.1);
    EXPECT_EQ(p.pistol->magazine, 3);
    EXPECT_EQ(p.pistol->ammo, 0);
}

TEST_F(WeaponTest, EmptyGunsSayWhatToDoAndTheAmmoCrateRestocksThem) {
    floor();
    auto p = player();
    auto* rifle = world.createUnborn("Rifle", p.root->child("Camera"))->addComponent<Weapon>();
    rifle->haveWeapon = true;
    rifle->magazine = rifle->magazineSize = 30;
    rifle->ammo = 0;  // a reserve it began empty: a crate still gives a magazine's worth
    world.enter(&rifle->object());
    p.pistol->magazine = 1;
    frames(1);
    // Asks for the message at the current real time on each call, so every check sees what is on
    // show at that moment.
    const auto said = [] { return HudMessages::current(engine::Time::realtime()); };

    InputActions::press(Action::Fire);  // fires the pistol's last loaded round
    frames(1);
    // The reserve is emptied after the last loaded round has gone, so the next press finds nothing
    // in the magazine and nothing to reload from.
    p.pistol->ammo = 0;
    InputActions::press(Action::Fire);
    frames(1);
    EXPECT_EQ(said(), "Out of ammunition: change gun");  // the rifle still has rounds
    rifle->magazine = 0;
    InputActions::press(Action::Fire);
    frames(1);
    EXPECT_EQ(said(), "Out of ammunition");  // nothing left, and no crate in this world
    EXPECT_TRUE(p.weapons->outOfAmmunition());

    auto* crateObject = world.createUnborn("Crate");
    crateObject->transform().localPosition = {0, 0, 10};
    auto* crate = crateObject->addComponent<AmmoCrate>();
    crate->message = "Out of ammunition: the crate is ahead";
    world.enter(crateObject);
    InputActions::press(Action::Fire);
    frames(1);
    EXPECT_EQ(said(), "Out of ammunition: the crate is ahead");
    EXPECT_EQ(p.pistol->ammo, 0);  // out of reach: nothing

    InputActions::setMove({0, 1});
    seconds(2.5);  // walks to the crate and past it
    InputActions::setMove({0, 0});
    // The reserve was set to 0 during the test, yet 60 comes back: the crate restores the starting
    // amount, not the latest one. The rifle started with 0, so it gets its magazine size of 30
    // instead.
    EXPECT_EQ(p.pistol->ammo, 60);  // the reserve the pistol started with
    EXPECT_EQ(rifle->ammo, 30);
    EXPECT_FALSE(p.weapons->outOfAmmunition());
    EXPECT_EQ(p.grenade->ammo, 0);  // grenades are bought, never restocked
    EXPECT_EQ(engine::Log::count("ammo crate Crate: the player's guns are restocked"), 1u);
}

TEST_F(WeaponTest, NoShotWithoutTheHaveFlagOrWhilePaused) {
    floor();
    auto p = player();
    frames(1);
    p.pistol->haveWeapon = false;  // taken away
    InputActions::press(Action::Fire);
    frames(1);
    EXPECT_EQ(p.pistol->magazine, 12);
    p.pistol->haveWeapon = true;
    // The gun is owned again here, so only the stopped clock can hold this shot back.
    engine::Time::setTimeScale(0.f);
    InputActions::press(Action::Fire);
    frames(1);
    engine::Time::setTimeScale(1.f);
    EXPECT_EQ(p.pistol->magazine, 12);
}

TEST_F(WeaponTest, ChangeDropAndPickUp) {
    floor();
    auto p = player();
    auto* sniper = world.createUnborn("Sniper", p.root->child("Camera"));
    auto* rifle = sniper->addComponent<Weapon>();
    rifle->ammo = 10;
    rifle->magazine = rifle->magazineSize = 5;
    rifle->hasScope = true;
    world.enter(sniper);
    frames(1);
    EXPECT_EQ(p.weapons->current(), p.pistol);
    InputActions::press(Action::GunChange);  // the sniper is not owned yet
    frames(1);
    EXPECT_EQ(p.weapons->current(), p.pistol);

    rifle->haveWeapon = true;  // bought
    InputActions::press(Action::GunChange);
    frames(1);
    EXPECT_EQ(p.weapons->current(), rifle);
    EXPECT_TRUE(sniper->activeSelf());
    EXPECT_FALSE(p.pistol->object().activeSelf());
    InputActions::press(Action::Zoom);
    frames(1);
    EXPECT_TRUE(p.weapons->scoped());
    // No frame is stepped between this press and the drop, so both are handled in the same one.
    InputActions::press(Action::Zoom);

    InputActions::press(Action::GunDrop);
    frames(1);
    EXPECT_FALSE(rifle->haveWeapon);
    EXPECT_EQ(p.weapons->current(), p.pistol);
    auto pickups = world.findObjectsOfType<WeaponPickup>();
    // The element checks below need exactly one pickup. It carries the dropped gun's object name,
    // its reserve and its loaded rounds, which is how picking it up gives back the same 10 and 5.
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups[0]->weapon, "Sniper");
    EXPECT_EQ(pickups[0]->ammo, 10);
    EXPECT_EQ(pickups[0]->magazine, 5);

    InputActions::press(Action::GunPickup);
    frames(1);
    EXPECT_TRUE(rifle->haveWeapon);
    EXPECT_EQ(rifle->ammo, 10);
    EXPECT_EQ(rifle->magazine, 5);
    EXPECT_EQ(p.weapons->current(), rifle);
    // The used pickup is given one more frame to leave the world before the search.
    frames(1);
    EXPECT_TRUE(world.findObjectsOfType<WeaponPickup>().empty());
}

}  // namespace
}  // namespace fpskit::test
