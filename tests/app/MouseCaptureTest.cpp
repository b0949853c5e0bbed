// The window's hold on the mouse over the real gameplay scene with test adverts, frame by frame as
// the window loop runs it: the capture decides, then the world steps.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "app/MouseCapture.h"
#include "app/PauseKey.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"

namespace app {
namespace {

using Change = MouseCapture::Change;

class MouseCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::setReachableOverride(true);
        Options o;
        o.command = "script";
        o.headless = true;
        session = std::make_unique<GameSession>(o, GameSession::Store::Memory);
        std::string error;
        ASSERT_TRUE(session->configureTestAds({{"fill", true}, {"latency", 0.5}, {"length", 1}}, error)) << error;
        // Resuming shows its interstitial straight after the start-up advert.
        session->ads().setFrequencyCap(services::kNoFrequencyCap);
        // A returning player: adverts start once privacy and consent are answered.
        session->store().setInt("AcceptPrivacy", 1);
        session->store().setInt("adConsent", 1);
        ASSERT_TRUE(session->world().loadSceneNow("GamePlay"));
        session->step();
        // The hunt starts from the level's briefing, then the app-open advert of the start comes.
        auto* start = session->world().findPath("Levels/Level1/Briefing/Panel/Close");
        ASSERT_TRUE(start && start->getComponent<engine::Button>()->press());
        for (int i = 0; i < 60 * 20 && !logged("ads: app-open advert closed"); ++i) frame();
        ASSERT_TRUE(logged("ads: app-open advert closed"));
        frame();
        ASSERT_TRUE(MouseCapture::playable());
    }
    void TearDown() override { engine::Platform::setReachableOverride(std::nullopt); }

    static bool logged(const std::string& line) {
        for (const auto& l : engine::Log::lines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
    void apply(Change c) {
        if (c == Change::Take) held = true;
        if (c == Change::Release) held = false;
    }
    bool advertShowing() { return session->ads().showing().has_value(); }
    void frame() {
        apply(capture.frame(held, advertShowing()));
        heldOverAdvert = heldOverAdvert || (held && advertShowing());
        session->step();
    }
    // Esc as the window handles it.
    PauseKey::Outcome escape() {
        const bool was = held;
        const auto out = PauseKey::press(session->world());
        if (out == PauseKey::Outcome::Paused) {
            capture.paused(was);
            held = false;
        } else if (out == PauseKey::Outcome::Resumed) {
            apply(capture.resumed());
        }
        return out;
    }
    // Frames until the interstitial that resuming asks for has come and gone.
    void throughTheAdvert() {
        bool shown = false;
        for (int i = 0; i < 60 * 10 && !(shown && !advertShowing()); ++i) {
            frame();
            shown = shown || advertShowing();
        }
        EXPECT_TRUE(shown) << "resuming showed no interstitial";
        EXPECT_FALSE(advertShowing());
        frame();
    }

    std::unique_ptr<GameSession> session;
    MouseCapture capture;
    bool held = false;
    bool heldOverAdvert = false;  // at a frame's start, with an advert up: its close button needs the pointer
};

TEST_F(MouseCaptureTest, TheMouseComesBackAfterTheAdvertThatResumingShowed) {
    held = true;  // the player clicked into the view
    ASSERT_EQ(escape(), PauseKey::Outcome::Paused);
    frame();
    EXPECT_FALSE(held);
    ASSERT_EQ(escape(), PauseKey::Outcome::Resumed);
    EXPECT_TRUE(held);
    throughTheAdvert();
    EXPECT_FALSE(heldOverAdvert);
    EXPECT_TRUE(held) << "looking works again without a click";
    EXPECT_TRUE(MouseCapture::playable());
}

TEST_F(MouseCaptureTest, AnAdvertDoesNotTakeAMouseThePlayerHadNotGiven) {
    // Paused and resumed with the panels' buttons, the pointer free all along.
    ASSERT_TRUE(session->world().findPath("Canvas/HUD/Pause"));
    session->world().findPath("Canvas/HUD/Pause")->getComponent<engine::Button>()->press();
    frame();
    session->world().findPath("Canvas/Pause/Resume")->getComponent<engine::Button>()->press();
    throughTheAdvert();
    EXPECT_FALSE(held);
}

TEST_F(MouseCaptureTest, TheClickThatTakesTheMouseFiresNothing) {
    using Press = MouseCapture::Press;
    EXPECT_EQ(capture.leftDown(false, true), Press::Ignore) << "a click on the UI is the UI's";
    EXPECT_TRUE(capture.leftUp());
    ASSERT_EQ(capture.leftDown(false, false), Press::Take);
    held = true;
    // The same press seen again once the mouse is held, then its release: no round, nothing to let go.
    EXPECT_EQ(capture.leftDown(true, false), Press::Ignore);
    EXPECT_FALSE(capture.leftUp());
    // The next click fires, and its release lets the trigger go.
    EXPECT_EQ(capture.leftDown(true, false), Press::Fire);
    EXPECT_TRUE(capture.leftUp());
    EXPECT_EQ(capture.leftDown(true, false), Press::Fire);
    EXPECT_TRUE(capture.leftUp());
}

TEST_F(MouseCaptureTest, AClickOnTheWorldOfAPausedGameTakesNothing) {
    ASSERT_EQ(escape(), PauseKey::Outcome::Paused);
    EXPECT_EQ(capture.leftDown(false, false), MouseCapture::Press::Ignore);
    EXPECT_TRUE(capture.leftUp());
}

}  // namespace
}  // namespace app
