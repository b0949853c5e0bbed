/*
 * Checks when the key hint appears: once, on level 1, and not over the touch controls. Each test
 * calls showKeyHintOnce() with a made-up time, then reads the HUD message and the stored flag. A
 * refused hint must leave the flag unset, so that it can still be shown later.
 */
#include "app/KeyHint.h"

#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "fpskit/HudMessages.h"
#include "fpskit/TouchControls.h"
#include "game/progress/PrefKeys.h"

namespace app {
namespace {

class KeyHintTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::use(&store); }
    // Detaches the preferences before the fixture, which owns the store, is destroyed.
    void TearDown() override { engine::Prefs::use(nullptr); }
    engine::PrefStore store;
};

TEST_F(KeyHintTest, ShownOnceAtTheStartOfLevelOneAndNeverAgain) {
    EXPECT_TRUE(showKeyHintOnce(10.0));  // a fresh install: level 1
    EXPECT_EQ(fpskit::HudMessages::current(11.0), keyHintText());
    // The end is exclusive: at exactly this time the message is already gone.
    EXPECT_EQ(fpskit::HudMessages::current(10.0 + kKeyHintSeconds), "");
    EXPECT_EQ(engine::Prefs::getInt(game::keys::KeyHintShown), 1);
    EXPECT_FALSE(showKeyHintOnce(30.0));  // the next start of level 1
    EXPECT_EQ(fpskit::HudMessages::current(31.0), "");
}

TEST_F(KeyHintTest, NotOnLaterLevelsAndItNamesEveryKey) {
    engine::Prefs::setInt("level", 2);
    EXPECT_FALSE(showKeyHintOnce(0.0));
    EXPECT_FALSE(engine::Prefs::hasKey(game::keys::KeyHintShown)) << "still owed for level 1";
    const std::string text = keyHintText();
    for (const char* key : {"WASD", "Mouse", "Left click", "Right click", "R reload", "Q / E", "wheel", "G grenade",
                            "H health", "F pick up", "Shift run", "C crouch", "Space jump", "Esc pause"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST_F(KeyHintTest, NotOverTheTouchControlsAndStillOwedAfterThem) {
    fpskit::TouchControls::noteTouch();  // a finger: the on-screen buttons show
    EXPECT_FALSE(showKeyHintOnce(0.0));
    EXPECT_EQ(fpskit::HudMessages::current(1.0), "");
    EXPECT_FALSE(engine::Prefs::hasKey(game::keys::KeyHintShown));
    fpskit::TouchControls::setMode(fpskit::TouchControlsMode::Never);  // keys and mouse from now on
    // The earlier refusal at 0.0 used nothing up, so the hint still appears in the same run.
    EXPECT_TRUE(showKeyHintOnce(2.0));
}

}  // namespace
}  // namespace app
