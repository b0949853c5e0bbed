// Skipping frames that would look like the last one: any change to what is drawn, any input and
// anything animated must draw.

#include <gtest/gtest.h>

#include "app/RedrawGate.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/data/Camera.h"
#include "engine/render/data/ModelRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ads/AdNetworkController.h"

namespace app {
namespace {

class RedrawGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.createObject("Camera")->addComponent<engine::Camera>();
        auto* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        panel = world.createObject("Panel", canvas);
        panel->addComponent<engine::RectTransform>();
        panel->addComponent<engine::Image>();
        auto* label = world.createObject("Label", panel);
        label->addComponent<engine::RectTransform>();
        text = label->addComponent<engine::Text>();
        text->text = "PLAY";
        tree = world.createObject("Tree");
        tree->addComponent<engine::ModelRenderer>()->model = "tree";
        gate.shouldDraw(world, size, false);  // the first frame always draws
    }
    bool still() { return !gate.shouldDraw(world, size, false); }

    engine::World world;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* tree = nullptr;
    engine::Text* text = nullptr;
    glm::ivec2 size{1280, 720};
    RedrawGate gate;
};

TEST_F(RedrawGateTest, AStillScreenIsSkippedUntilSomethingDrawnChanges) {
    EXPECT_TRUE(still());
    text->text = "PLAY!";
    EXPECT_FALSE(still()) << "a text changed";
    EXPECT_TRUE(still());
    panel->transform().localPosition.x += 1.f;
    EXPECT_FALSE(still()) << "a panel moved";
    panel->setActive(false);
    EXPECT_FALSE(still()) << "a panel was hidden";
    tree->transform().localPosition.z += 0.5f;
    EXPECT_FALSE(still()) << "a model moved";
    panel->getComponent<engine::Image>()->color.a = 0.5f;
    EXPECT_TRUE(still()) << "a hidden panel's colour is not seen";
    size = {1600, 900};
    EXPECT_FALSE(still()) << "the window was resized";
    EXPECT_TRUE(gate.shouldDraw(world, size, true)) << "input";
}

TEST_F(RedrawGateTest, AStillScreenIsRefreshedNowAndThenAndAnimalsMove) {
    auto drawnOf = [&](int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) drawn += still() ? 0 : 1;
        return drawn;
    };
    EXPECT_EQ(drawnOf(3 * RedrawGate::kMaxSkipped), 2);
    // A display animal breathes: every sixth frame.
    auto* stag = world.createObject("Stag");
    stag->addComponent<engine::ModelRenderer>()->model = "stag";
    EXPECT_FALSE(still());
    EXPECT_EQ(drawnOf(4 * RedrawGate::kAmbientEvery), 4);
    // One with an animator walks and runs: every frame.
    stag->addComponent<engine::Animator>();
    EXPECT_EQ(drawnOf(5), 5);
}

// The window draws the test adverts over the world; they count in the digest like the rest, so a
// banner that stays put leaves a still screen still.
TEST_F(RedrawGateTest, AdvertsDrawWhenTheyChangeNotEveryFrame) {
    services::TestAdDef def;
    def.latency = 0.0;
    def.interactive = true;
    services::AdNetworkController ads(def);
    ads.setFrequencyCap(services::kNoFrequencyCap);  // an interstitial at once
    services::AdNetworkController::use(&ads);
    ads.initialize({});
    ads.waitForInitReport();
    ads.setEventsOnMainThread();
    double now = 0.0;
    auto tick = [&](double seconds) {
        now += seconds;
        ads.update(now);
    };

    ads.showBanner(services::ScreenAnchor::Top, services::kStandardBanner);
    tick(0.02);
    EXPECT_FALSE(still()) << "a banner came";
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(still()) << "a banner that stays put, frame " << i;
    ads.loadInterstitial();
    tick(0.02);
    ads.showInterstitial();
    tick(0.02);
    EXPECT_FALSE(still()) << "an interstitial covers the screen";
    EXPECT_TRUE(still());
    tick(def.closeButtonDelay);
    EXPECT_FALSE(still()) << "its close button appeared";
    EXPECT_TRUE(still());
    ads.closeFullScreen();
    EXPECT_FALSE(still()) << "closed";
    ads.loadRewarded();
    tick(0.02);
    ads.showRewarded({});
    tick(0.02);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(still()) << "a rewarded advert counts down, frame " << i;
    ads.destroyBanner();
    tick(def.rewardedLength);
    EXPECT_FALSE(still());
    EXPECT_TRUE(still()) << "the reward is earned: a still picture with its close button";
    services::AdNetworkController::use(nullptr);
}

}  // namespace
}  // namespace app
