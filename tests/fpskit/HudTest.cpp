// What the HUD shows of the player: where bites came from, the health bar, the gun's name, and the
// key labels that only keyboard and mouse need.

#include "tests/fpskit/KitFixture.h"

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fpskit/DamageDirections.h"
#include "fpskit/DesktopOnly.h"
#include "fpskit/PlayerHud.h"

namespace fpskit::test {
namespace {

struct BearingCase {
    const char* name;
    glm::vec3 offset;  // attacker minus player
    float yaw;         // degrees the player faces
    float bearing;     // degrees from straight ahead, clockwise from above
};

class DamageBearing : public ::testing::TestWithParam<BearingCase> {};

TEST_P(DamageBearing, PointsAtTheAttackerFromWhereThePlayerLooks) {
    const auto& c = GetParam();
    const auto b = DamageDirections::bearing(c.offset, c.yaw);
    ASSERT_TRUE(b.has_value());
    // Behind reads as +180 or -180 alike.
    EXPECT_NEAR(std::remainder(*b - c.bearing, 360.f), 0.f, 0.01f) << *b;
}

// Forward is +Z at yaw 0 and right is +X, as the player walks.
INSTANTIATE_TEST_SUITE_P(Cases, DamageBearing,
                         ::testing::Values(BearingCase{"ahead", {0, 0, 3}, 0.f, 0.f},
                                           BearingCase{"right", {2, 0, 0}, 0.f, 90.f},
                                           BearingCase{"left", {-2, 0, 0}, 0.f, -90.f},
                                           BearingCase{"behind", {0, 0, -2}, 0.f, 180.f},
                                           BearingCase{"heightIgnored", {2, 5, 0}, 0.f, 90.f},
                                           // Turned right by 90 degrees, what was on the right is ahead
                                           // and what was ahead is on the left.
                                           BearingCase{"turnedRightNowAhead", {2, 0, 0}, 90.f, 0.f},
                                           BearingCase{"turnedRightNowLeft", {0, 0, 3}, 90.f, -90.f},
                                           BearingCase{"turnedHalfwayBackRight", {-1, 0, -1}, 135.f, 90.f},
                                           BearingCase{"wholeTurnsAlike", {0, 0, -2}, 720.f, 180.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamageBearingLimits, NoDirectionForAnAttackerOnThePlayerOrBrokenNumbers) {
    EXPECT_FALSE(DamageDirections::bearing({0, 2, 0}, 0.f));  // straight above: no way to point
    EXPECT_FALSE(DamageDirections::bearing({NAN, 0, 1}, 0.f));
    EXPECT_FALSE(DamageDirections::bearing({1, 0, 1}, INFINITY));
}

class HudTest : public KitFixture {};

TEST_F(HudTest, OneMarkPerAttackerFadingASecondAfterItsLastBite) {
    auto* left = world.createObject("Left");
    auto* behind = world.createObject("Behind");
    left->setPosition({-2, 0, 0});
    behind->setPosition({0, 0, -2});
    DamageDirections d;
    for (int frame = 0; frame < 30; ++frame) d.note(*left, frame / 60.0);  // bitten for half a second
    d.note(*behind, 0.8);

    auto marks = d.marks({0, 0, 0}, 0.f, 0.9);
    ASSERT_EQ(marks.size(), 2u) << "one mark per attacker, however many bites";
    EXPECT_NEAR(marks[0].bearing, -90.f, 0.01f);
    EXPECT_NEAR(marks[0].strength, 1.f - (0.9 - 29.0 / 60) / 1.0, 1e-3f);
    EXPECT_NEAR(std::abs(marks[1].bearing), 180.f, 0.01f);
    EXPECT_NEAR(marks[1].strength, 0.9f, 1e-3f);

    // The player turns to face the left one: its mark points ahead now.
    marks = d.marks({0, 0, 0}, -90.f, 1.0);
    EXPECT_NEAR(marks[0].bearing, 0.f, 0.01f);

    // A second after its last bite a mark is gone; the later one still shows.
    marks = d.marks({0, 0, 0}, 0.f, 1.5);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(std::abs(marks[0].bearing), 180.f, 0.01f);
    EXPECT_TRUE(d.marks({0, 0, 0}, 0.f, 1.8).empty());
}

TEST_F(HudTest, AMarkFollowsItsAttackerAndAGoneOnePointsWhereItBitFrom) {
    auto* wolf = world.createObject("Wolf");
    wolf->setPosition({0, 0, 2});
    DamageDirections d;
    d.note(*wolf, 0.0);
    wolf->setPosition({2, 0, 0});  // it runs round to the right
    EXPECT_NEAR(d.marks({0, 0, 0}, 0.f, 0.1)[0].bearing, 90.f, 0.01f);
    world.destroyNow(wolf);
    const auto marks = d.marks({0, 0, 0}, 0.f, 0.2);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].bearing, 0.f, 0.01f);
}

TEST_F(HudTest, APackKeepsTheMostRecentAttackers) {
    std::vector<engine::SceneObject*> pack;
    for (size_t i = 0; i < DamageDirections::kMaxAttackers + 2; ++i) {
        pack.push_back(world.createObject("Wolf"));
        pack.back()->setPosition({std::cos(float(i)), 0, std::sin(float(i))});
    }
    DamageDirections d;
    for (size_t i = 0; i < pack.size(); ++i) d.note(*pack[i], 0.01 * double(i));
    EXPECT_EQ(d.marks({0, 0, 0}, 0.f, 0.2).size(), DamageDirections::kMaxAttackers);
}

TEST_F(HudTest, TheHealthBarFillsWithTheShareLeftAndTurnsAmberThenRed) {
    auto p = player();
    auto* bar = world.createObject("Bar")->addComponent<engine::Image>();
    p.character->healthBar = bar;
    frames(1);
    const glm::vec4 green = PlayerCharacter::healthBarColour(1.f), amber = PlayerCharacter::healthBarColour(0.4f),
                    red = PlayerCharacter::healthBarColour(0.1f);
    EXPECT_GT(green.g, green.r);
    EXPECT_GT(amber.r, amber.b + 0.5f);
    EXPECT_GT(amber.g, red.g + 0.3f);
    EXPECT_GT(red.r, red.g + 0.5f);
    struct Case {
        float hitPoints;
        float fill;
        glm::vec4 colour;
    };
    const Case cases[] = {{100.f, 1.f, green}, {50.f, 0.5f, green}, {49.f, 0.49f, amber}, {25.f, 0.25f, amber},
                          {24.f, 0.24f, red},  {-5.f, 0.f, red},    {130.f, 1.f, green}};
    for (const auto& c : cases) {
        p.character->hitPoints = c.hitPoints;
        frames(1);
        EXPECT_TRUE(bar->filled);
        EXPECT_NEAR(bar->fillAmount, c.fill, 1e-4f) << c.hitPoints;
        EXPECT_EQ(bar->color, c.colour) << c.hitPoints;
        if (c.hitPoints <= 1.f) p.character->hitPoints = 100.f;  // the death hook set 0: stand up again
    }
}

TEST_F(HudTest, TheHudHandsOverItsBarPackCountAndGunName) {
    auto p = player();
    p.pistol->displayName = "PISTOL";
    auto* canvas = world.createUnborn("Canvas");
    auto* hud = canvas->addComponent<PlayerHud>();
    auto* bar = world.createObject("Bar")->addComponent<engine::Image>();
    auto* packs = world.createObject("Packs")->addComponent<engine::Text>();
    auto* gun = world.createObject("Gun")->addComponent<engine::Text>();
    hud->healthBar = bar;
    hud->healthPackHudText = packs;
    hud->gunNameText = gun;
    world.enter(canvas);
    engine::Prefs::setInt(kHealthPacks, 3);  // the key the fixture's player keeps its packs under
    frames(1);
    p.character->hitPoints = 60.f;  // of the 100 it started with
    frames(1);
    EXPECT_NEAR(bar->fillAmount, 0.6f, 1e-4f);
    EXPECT_EQ(packs->text, "3");
    EXPECT_EQ(gun->text, "PISTOL");
    p.pistol->displayName.clear();  // without one, the object's name
    frames(1);
    EXPECT_EQ(gun->text, "Pistol");
    ASSERT_TRUE(p.weapons->dropGun());
    frames(1);
    EXPECT_EQ(gun->text, "") << "no gun in hand, no name";
}

TEST_F(HudTest, KeyLabelsShowOnlyWhileTheTouchControlsAreHidden) {
    auto* key = world.createObject("Key");
    auto* holder = world.createObject("Stats")->addComponent<DesktopOnly>();
    holder->objects = {key};
    struct Case {
        TouchControlsMode mode;
        bool touched;
        bool shown;
    };
    // A touch is remembered for the rest of the run: the untouched cases come first.
    for (const Case c : {Case{TouchControlsMode::Auto, false, true}, Case{TouchControlsMode::Always, false, false},
                         Case{TouchControlsMode::Auto, true, false}, Case{TouchControlsMode::Never, true, true}}) {
        if (c.touched) TouchControls::noteTouch();
        TouchControls::setMode(c.mode);
        frames(1);
        EXPECT_EQ(key->activeSelf(), c.shown) << TouchControls::name(c.mode) << (c.touched ? " touched" : "");
    }
}

}  // namespace
}  // namespace fpskit::test
