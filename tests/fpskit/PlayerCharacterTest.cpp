/*
 * Checks the player's hit points, the health packs that restore them and the overlay that flashes
 * on damage. The pack count lives in the store under the key the player was given, and the player
 * reads it afresh, so a write from elsewhere shows on the next frame. The first frame matters: it
 * fixes the current hit points as the value a pack restores to. Tests therefore set the starting
 * value before that frame and the hurt value after it.
 */
#include "tests/fpskit/KitFixture.h"

#include "engine/ui/Text.h"

namespace fpskit::test {
namespace {

using engine::Prefs;

class PlayerCharacterTest : public KitFixture {};

TEST_F(PlayerCharacterTest, DeathHookRunsEveryFrameFromOneHitPointDown) {
    auto p = player();
    int deaths = 0;
    // Counts calls, since the test is about how often the hook runs and not only whether it does.
    KitHooks::current().onPlayerDeath = [&] { ++deaths; };
    p.character->hitPoints = 1.01f;
    frames(2);
    EXPECT_EQ(deaths, 0);
    EXPECT_FLOAT_EQ(p.character->hitPoints, 1.01f);

    p.character->hitPoints = 1.0f;  // exactly 1 already counts as dead
    frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(p.character->hitPoints, 0.f);
    frames(3);
    // Hit points stay at 0 and the hook runs again on each of the three frames: 1 + 3 = 4. A hook
    // that must act once has to see to that itself.
    EXPECT_EQ(deaths, 4);
}

TEST_F(PlayerCharacterTest, CurrentIsTheLatestPlayerAndEmptiesWhenItGoes) {
    auto first = player();
    auto second = player({5, 0, 0});
    EXPECT_EQ(PlayerCharacter::current.get(), second.character);
    world.destroyNow(second.root);
    // The first player is still in the world, but current does not fall back to it.
    EXPECT_FALSE(PlayerCharacter::current);
    (void)first;
}

// One use of a pack: hit points and stored packs before it, and what both should be afterwards.
struct PackCase {
    const char* name;
    float hitPoints;
    int packs;
    float wantHitPoints;
    int wantPacks;
};

class HealthPackRules : public KitFixture, public ::testing::WithParamInterface<PackCase> {};

TEST_P(HealthPackRules, RestoresOnlyWhenHurtWithAPackLeft) {
    const auto& c = GetParam();
    auto p = player();
    p.character->hitPoints = 80.f;
    frames(1);  // the start step remembers 80 as the restore value
    ASSERT_FLOAT_EQ(p.character->startHitPoints, 80.f);
    p.character->hitPoints = c.hitPoints;
    Prefs::setInt(kHealthPacks, c.packs);
    // Called directly with no frame after it. A step would turn the alreadyDead row's 1 hit point
    // into 0 and hide that the pack was refused.
    p.character->UseHealthPack();
    EXPECT_FLOAT_EQ(p.character->hitPoints, c.wantHitPoints);
    EXPECT_EQ(Prefs::getInt(kHealthPacks), c.wantPacks);
}

// With 80 as the restore value, lastPack goes from 79.9 to 80 and its count from 1 to 0. At 80 or
// above nothing is used, and 95 is not pulled down to 80. A negative count refuses like zero and
// is left as it is.
INSTANTIATE_TEST_SUITE_P(Cases, HealthPackRules,
                         ::testing::Values(PackCase{"hurt", 30.f, 2, 80.f, 1},               //
                                           PackCase{"lastPack", 79.9f, 1, 80.f, 0},          //
                                           PackCase{"atRestoreValue", 80.f, 3, 80.f, 3},     //
                                           PackCase{"aboveRestoreValue", 95.f, 3, 95.f, 3},  //
                                           PackCase{"noPacks", 30.f, 0, 30.f, 0},            //
                                           PackCase{"negativePacks", 30.f, -2, 30.f, -2},    //
                                           PackCase{"alreadyDead", 1.f, 3, 1.f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerCharacterTest, HealthPackActionAndCounterText) {
    auto p = player();
    auto* text = world.createObject("Packs")->addComponent<engine::Text>();
    p.character->healthPackText = text;
    Prefs::setInt(kHealthPacks, 2);
    frames(1);
    EXPECT_EQ(text->text, "2");
    Prefs::setInt(kHealthPacks, 3);  // another writer (the shop, the chest): shown on the next frame
    frames(1);
    EXPECT_EQ(text->text, "3");

    p.character->hitPoints = 40.f;
    InputActions::press(Action::UseHealthPack);
    frames(1);
    // Restored to 100, the value held on the first frame. The count and its text both change
    // within this same frame.
    EXPECT_FLOAT_EQ(p.character->hitPoints, 100.f);
    EXPECT_EQ(Prefs::getInt(kHealthPacks), 2);
    EXPECT_EQ(text->text, "2");
    frames(1);  // the press lasted one frame
    EXPECT_EQ(Prefs::getInt(kHealthPacks), 2);
}

// The kit keeps no count of its own: the keys come from the scene, and without them nothing is stored.
TEST_F(PlayerCharacterTest, WithoutKeysNoCountIsKeptInTheStore) {
    auto p = player();
    p.character->healthPackKey.clear();
    p.grenade->grenadeKey.clear();
    // The throw is paid from the weapon's own ammo, which works without a stored count.
    p.grenade->ammo = 1;
    Prefs::setInt(kHealthPacks, 2);
    frames(1);
    p.character->hitPoints = 40.f;
    InputActions::press(Action::UseHealthPack);
    InputActions::press(Action::Grenade);
    frames(1);
    EXPECT_FLOAT_EQ(p.character->hitPoints, 40.f);
    EXPECT_EQ(p.character->healthPacks(), 0);
    EXPECT_EQ(p.grenade->ammo, 0);  // thrown all the same
    // The single entry is the one this test wrote itself, so neither action added a key or touched
    // the packs under a name the player no longer has.
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(Prefs::getInt(kHealthPacks), 2);
}

TEST_F(PlayerCharacterTest, KitDamageFlashesThePainOverlay) {
    auto p = player();
    auto* overlay = world.createObject("Pain");
    overlay->setActive(false);
    p.character->painOverlay = overlay;
    frames(1);
    p.character->takeDamage(10.f);
    EXPECT_FLOAT_EQ(p.character->hitPoints, 90.f);
    EXPECT_TRUE(overlay->activeSelf());
    // The extra tenth of a second is six frames of slack for the flash to run out.
    seconds(p.character->painFlashSeconds + 0.1);
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace fpskit::test
