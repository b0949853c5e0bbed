// Esc in a level: pause, resume, and back out of the settings to the pause panel, on the real
// gameplay scene.

#include <string>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/PauseKey.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/progress/GameManager.h"

namespace app {
namespace {

using Outcome = PauseKey::Outcome;

class PauseKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.command = "script";
        o.headless = true;
        session = std::make_unique<GameSession>(o, GameSession::Store::Memory);
        ASSERT_TRUE(session->world().loadSceneNow("GamePlay"));
        session->stepFor(0.1);
        press("Levels/Level1/Briefing/Panel/Close");  // the hunt starts from the level's briefing
        session->step();
    }
    bool shown(const std::string& path) {
        auto* o = session->world().findPath(path);
        return o && o->activeInHierarchy();
    }
    void press(const std::string& path) {
        auto* o = session->world().findPath(path);
        ASSERT_TRUE(o && o->getComponent<engine::Button>()->press()) << path;
    }
    // Esc, then a frame, as the window does it.
    Outcome escape() {
        const Outcome out = PauseKey::press(session->world());
        session->step();
        return out;
    }

    std::unique_ptr<GameSession> session;
};

TEST_F(PauseKeyTest, EscTogglesThePause) {
    EXPECT_EQ(escape(), Outcome::Paused);
    EXPECT_TRUE(shown("Canvas/Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
    EXPECT_EQ(escape(), Outcome::Resumed);
    EXPECT_FALSE(shown("Canvas/Pause"));
    EXPECT_TRUE(shown("Canvas/HUD"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_EQ(escape(), Outcome::Paused);  // and again
}

TEST_F(PauseKeyTest, EscBacksOutOfTheSettingsToThePausePanel) {
    press("Canvas/HUD/Pause");
    press("Canvas/Pause/Settings");
    press("Canvas/Settings/Customize");
    session->step();
    ASSERT_TRUE(shown("Canvas/Customization"));
    EXPECT_FALSE(shown("Canvas/Pause")) << "the settings take the pause panel's place";

    EXPECT_EQ(escape(), Outcome::BackToSettings);
    EXPECT_TRUE(shown("Canvas/Settings"));
    EXPECT_FALSE(shown("Canvas/Customization"));

    EXPECT_EQ(escape(), Outcome::BackToPause);
    EXPECT_FALSE(shown("Canvas/Settings"));
    EXPECT_TRUE(shown("Canvas/Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "back on the pause panel the game stays stopped";

    EXPECT_EQ(escape(), Outcome::Resumed);
    EXPECT_FALSE(shown("Canvas/Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(PauseKeyTest, EscDoesNothingOnceTheLevelHasEnded) {
    game::GameManager::instance->LevelComplete();
    session->step();
    ASSERT_TRUE(shown("Canvas/LevelComplete"));
    // The ended level has already stopped time; Esc must neither open the pause panel over the
    // result nor set the clock running again.
    EXPECT_EQ(escape(), Outcome::None);
    EXPECT_FALSE(shown("Canvas/Pause"));
    EXPECT_EQ(engine::Time::timeScale(), 0.f);
}

}  // namespace
}  // namespace app
