// Captions of the animals' calls: the words (who, what, where) and the HUD lines that show them.

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/TouchControls.h"
#include "game/animals/SoundCaptionText.h"
#include "game/animals/SoundCaptions.h"
#include "game/progress/PrefKeys.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace {

using game::Species;

// Bearings clockwise from where the player looks, and what the caption calls them.
struct Bearing {
    // Positive is to the player's right and negative to the left.
    float degrees;
    const char* words;
};

// Each sector is 45 degrees wide and centred on its direction, so the first border lies at 22.5:
// 22 is still ahead and 23 is right ahead. The sector behind spans the wrap, taking both 180 and
// -170.
TEST(CaptionWords, DirectionIsOneOfEightSectorsAroundTheFacing) {
    const Bearing table[] = {
        {0.f, "ahead"},          {22.f, "ahead"},         {23.f, "right ahead"}, {45.f, "right ahead"},
        {90.f, "right"},         {120.f, "right behind"}, {180.f, "behind"},     {-170.f, "behind"},
        {-135.f, "left behind"}, {-90.f, "left"},         {-60.f, "left ahead"}, {-22.f, "ahead"},
    };
    // Yaws outside one turn must give the same words: with 720 and a bearing of 90 the sound lies
    // at 810 degrees, which is still to the right. With -135 and a bearing of -135 the sum is
    // -270.
    for (const float yaw : {0.f, 90.f, -135.f, 720.f}) {
        for (const Bearing& b : table) {
            // A sound 12 m away at that bearing from a player facing `yaw`.
            const float a = glm::radians(yaw + b.degrees);
            // Yaw 0 looks along +Z, so the sine goes to x and the cosine to z. The 3 m of height
            // must have no effect on the direction.
            const glm::vec3 offset(std::sin(a) * 12.f, 3.f, std::cos(a) * 12.f);
            const auto words = game::directionWords(offset, yaw);
            ASSERT_TRUE(words.has_value());
            EXPECT_EQ(*words, b.words) << b.degrees << " degrees from a player facing " << yaw;
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An offset or yaw that is not finite gives no words at all, instead of an arbitrary sector.
    EXPECT_FALSE(game::directionWords({nan, 0.f, 1.f}, 0.f));
    EXPECT_FALSE(game::directionWords({1.f, 0.f, 1.f}, std::numeric_limits<float>::infinity()));
}

TEST(CaptionWords, CaptionNamesTheSpeciesItsCallAndHowFar) {
    // (-3, -3) is about 4.2 m away at a bearing of -135 degrees, hence close and left behind. The
    // lion at 20 m falls between the two bands and gets no distance word, while the rhino at 45 m
    // is far.
    EXPECT_EQ(game::soundCaption(Species::Wolf, {-3.f, 0.f, -3.f}, 0.f), "Wolf growls \u2014 close, left behind");
    EXPECT_EQ(game::soundCaption(Species::Lion, {0.f, 0.f, 20.f}, 0.f), "Lion roars \u2014 ahead");
    EXPECT_EQ(game::soundCaption(Species::Rhino, {45.f, 0.f, 0.f}, 0.f), "Rhino charges \u2014 far, right");
    // The bands by distance over the ground: a call from a cliff above is still close.
    EXPECT_EQ(game::distanceWord(game::kCaptionCloseMetres), "close");
    EXPECT_EQ(game::distanceWord(game::kCaptionCloseMetres + 0.1f), "");
    EXPECT_EQ(game::distanceWord(game::kCaptionFarMetres), "");
    EXPECT_EQ(game::distanceWord(game::kCaptionFarMetres + 0.1f), "far");
    // 25 m up and 5 m ahead is over 25 m in a straight line, but only the 5 m along the ground
    // count.
    EXPECT_EQ(game::soundCaption(Species::Elephant, {0.f, 25.f, 5.f}, 0.f), "Elephant trumpets \u2014 close, ahead");
}

TEST(CaptionWords, SpeciesComesFromEveryHitTagOfTheFamily) {
    EXPECT_EQ(game::speciesOfTag("Wolf"), Species::Wolf);
    EXPECT_EQ(game::speciesOfTag("Lion3"), Species::Lion);
    EXPECT_EQ(game::speciesOfTag("Boarenemy2"), Species::Boar);
    EXPECT_FALSE(game::speciesOfTag("Player"));
    // A tag has to match in full. One that merely starts with a species' name and carries an
    // unknown number is refused.
    EXPECT_FALSE(game::speciesOfTag("Wolf4"));
    EXPECT_FALSE(game::speciesOfTag(""));
}

// A player at the origin facing +Z, the HUD's three caption lines, and animals that call.
class SoundCaptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Prefs::use(&store);
        // The animals in these tests share this one clip, so the species in a caption has to come
        // from the object's tag and not from the sound.
        world.system<engine::AudioSystem>().clips().add(audiotest::constantClip("call", 0.1f, 441));
        player = world.createObject("Player");
        player->setTag("Player");
        player->addComponent<fpskit::PlayerCharacter>();
        auto* root = world.createUnborn("Captions");
        // The height of 100 is where the bottom line sits. The position checks below add the
        // spacing or the touch raise to it.
        root->setPosition({640.f, 100.f, 0.f});
        captions = root->addComponent<game::SoundCaptions>();
        for (int i = 0; i < 3; ++i) {
            auto* line = world.createUnborn("Line" + std::to_string(i + 1), root);
            line->addComponent<engine::RectTransform>()->sizeDelta = {600.f, 32.f};
            // The box is partly transparent even in full view, so a fade has to scale this 0.6 and
            // not replace it.
            line->addComponent<engine::Image>()->color = {0.f, 0.f, 0.f, 0.6f};
            line->addComponent<engine::Text>();
            // The component and the test keep the lines in the same order, index 0 being the
            // bottom one.
            captions->lines.emplace_back(line);
            lines.push_back(line);
        }
        world.enter(root);
    }
    void TearDown() override { engine::Prefs::use(nullptr); }
    // Makes a silent source: the caller decides when it plays. It carries no animal controller or
    // health, so the tag and the sound are all that the captions have to go by.
    engine::AudioSource* animal(const std::string& tag, glm::vec3 at) {
        auto* o = world.createObject(tag);
        o->setTag(tag);
        o->setPosition(at);
        auto* s = o->addComponent<engine::AudioSource>();
        s->clip = "call";
        return s;
    }
    void seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) world.step(1.0 / 60);
    }
    // The texts of the shown lines, bottom first.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        // Runs through the lines from the bottom up and leaves out hidden ones, so the result
        // compares directly with the expected stack.
        for (auto* l : lines)
            if (l->activeInHierarchy()) out.push_back(l->getComponent<engine::Text>()->text);
        return out;
    }

    engine::PrefStore store;
    engine::World world;
    engine::SceneObject* player = nullptr;
    game::SoundCaptions* captions = nullptr;
    std::vector<engine::SceneObject*> lines;
};

TEST_F(SoundCaptionsTest, CallsStackNewestAtTheBottomAndAnAnimalHeardAgainKeepsOneLine) {
    // Lets the captions take their first frame, since calls made before it are not shown.
    seconds(0.1);
    auto* wolf = animal("Wolf2", {-3.f, 0.f, -3.f});
    wolf->play();
    seconds(0.1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Wolf growls \u2014 close, left behind"}));
    wolf->play();
    // A one-shot must be captioned just like a played clip. It comes after the wolf's second call,
    // so the lion takes the bottom line and the wolf moves up, still with one line.
    animal("Lion", {0.f, 0.f, 20.f})->playOneShot("call");
    seconds(0.1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Lion roars \u2014 ahead", "Wolf growls \u2014 close, left behind"}));
    // The lines sit one above the other.
    EXPECT_FLOAT_EQ(lines[0]->position().y, 100.f);
    EXPECT_FLOAT_EQ(lines[1]->position().y, 100.f + captions->lineSpacing);

    // A fourth animal takes the place of the oldest.
    animal("Rhino", {40.f, 0.f, 0.f})->play();
    animal("Bear3", {0.f, 0.f, -5.f})->play();
    seconds(0.1);
    // The rhino fills the third line. The bear then pushes out the wolf, whose last call is the
    // oldest, and the order within one frame follows the order of the calls.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Bear growls \u2014 close, behind", "Rhino charges \u2014 far, right",
                                                 "Lion roars \u2014 ahead"}));
}

// The boar calls once, and the line is looked at 1.0, 1.1, 2.25 and 2.55 s later. It stays full
// for 2 s and fades over the next half second, so it is gone by the last look.
TEST_F(SoundCaptionsTest, ALineShowsTwoSecondsThenFadesAndFollowsThePlayersTurn) {
    seconds(0.1);
    auto* boar = animal("Boarenemy", {-8.f, 0.f, 0.f});
    boar->play();
    seconds(1.0);
    auto* text = lines[0]->getComponent<engine::Text>();
    auto* box = lines[0]->getComponent<engine::Image>();
    EXPECT_EQ(text->text, "Boar grunts \u2014 close, left");
    EXPECT_FLOAT_EQ(text->color.a, 1.f);
    EXPECT_FLOAT_EQ(box->color.a, 0.6f);
    // The player turns to face it: the line says so at once.
    player->setRotation(glm::angleAxis(glm::radians(-90.f), glm::vec3(0.f, 1.f, 0.f)));
    // Turned by -90 degrees the player looks along -X, straight at the boar. The words change
    // without a new call, so the direction is worked out again while the line shows.
    seconds(0.1);
    EXPECT_EQ(text->text, "Boar grunts \u2014 close, ahead");
    seconds(1.15);  // 2.25 s after the call: half way through the fade
    ASSERT_TRUE(lines[0]->activeInHierarchy());
    // One frame of the fade takes about 0.033 off the text's alpha, so the tolerance allows an
    // offset of one frame. The box runs from 0.6 to 0, which makes 0.3 its halfway value.
    EXPECT_NEAR(text->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(box->color.a, 0.3f, 0.03f);
    seconds(0.3);
    EXPECT_TRUE(shown().empty());
    // Heard again, it shows in full.
    boar->play();
    // The same text and box are used again after fading out, so their alpha has to be restored and
    // not just the line shown.
    seconds(0.1);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_FLOAT_EQ(text->color.a, 1.f);
}

TEST_F(SoundCaptionsTest, OnlyAnimalsWithinHearingAndNothingHeardBeforeTheHudStarted) {
    auto* early = animal("Stag", {0.f, 0.f, 5.f});
    early->play();  // before the captions' first frame
    seconds(0.1);
    EXPECT_TRUE(shown().empty());
    // One metre past the limit, so distance alone keeps this wolf silent on the HUD.
    animal("Wolf", {0.f, 0.f, captions->hearingDistance + 1.f})->play();
    animal("Crate", {0.f, 0.f, 3.f})->play();  // not an animal
    auto* hidden = animal("Lion2", {0.f, 0.f, 3.f});
    // At 3 m this lion would be well within hearing. Being inactive is what keeps it from getting
    // a line.
    hidden->object().setActive(false);
    hidden->play();
    seconds(0.1);
    EXPECT_TRUE(shown().empty());
}

TEST_F(SoundCaptionsTest, TheSettingDecidesAndTouchButtonsLiftTheStack) {
    struct Case {
        int level;
        std::optional<int> stored;
        bool shown;
    };
    // With nothing stored, captions are on at level 1 and off at level 2. A stored value overrides
    // the level: 1 shows them at level 2, 0 hides them at level 1, and the 7 in the last case does
    // not switch them on.
    const Case cases[] = {{1, {}, true}, {2, {}, false}, {2, 1, true}, {1, 0, false}, {9, 7, false}};
    seconds(0.1);
    auto* cow = animal("Cow", {0.f, 0.f, 15.f});
    for (const Case& c : cases) {
        engine::Prefs::setInt(game::keys::Level, c.level);
        // Where the case stores nothing the key is deleted, as the value of an earlier case would
        // otherwise decide.
        if (c.stored) engine::Prefs::setInt(game::keys::Captions, *c.stored);
        else engine::Prefs::deleteKey(game::keys::Captions);
        cow->play();
        // Much shorter than the two seconds a line lasts, so a line from the round before would
        // still be up. The cases that expect none also check that it is taken down.
        seconds(0.1);
        EXPECT_EQ(shown().size(), c.shown ? 1u : 0u) << "level " << c.level << ", stored " << c.stored.value_or(-1);
    }
    // Switched off while a line shows, it goes at once.
    engine::Prefs::setInt(game::keys::Captions, 1);
    cow->play();
    seconds(0.1);
    ASSERT_EQ(shown().size(), 1u);
    fpskit::TouchControls::setMode(fpskit::TouchControlsMode::Always);
    seconds(0.1);
    // The raise applies to a line already showing, without another call.
    EXPECT_FLOAT_EQ(lines[0]->position().y, 100.f + captions->touchRaise);
    engine::Prefs::setInt(game::keys::Captions, 0);
    // The line is only about 0.3 s old by the end of this, far from fading, so only the setting
    // can have removed it.
    seconds(0.1);
    EXPECT_TRUE(shown().empty());
}

}  // namespace
