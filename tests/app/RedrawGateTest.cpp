// Skipping frames that would look like the last one: any change to what is drawn, any input and
// anything animated must draw.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/RedrawGate.h"
#include "engine/anim/Animator.h"
#include "engine/core/DecorativeMotion.h"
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

// Grows its object a little every frame for as long as it swings, as a menu's pulsing button does.
class Pulse : public engine::Component, public engine::DecorativeMotion {
public:
    bool swinging = true;
    void step() { object().transform().localScale *= 1.01f; }
    const engine::SceneObject* decorativelyMoved() const override { return swinging ? &object() : nullptr; }
};

// A small scene with one of each thing the gate watches: a camera, a panel image, a text and a
// model. The raw pointers refer to objects owned by the world.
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
        // This call gives the gate a frame to compare with; without it the first still() in a test
        // would report a draw.
        gate.shouldDraw(world, size, false);  // the first frame always draws
    }
    // Not a plain query: each call counts as one frame and updates what the gate remembers. A
    // change is therefore reported once, and the next call is still again.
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
    // The panel was switched off above, so its new alpha alters nothing on screen.
    EXPECT_TRUE(still()) << "a hidden panel's colour is not seen";
    size = {1600, 900};
    EXPECT_FALSE(still()) << "the window was resized";
    // Nothing has changed since the last call; the input flag alone forces the draw.
    EXPECT_TRUE(gate.shouldDraw(world, size, true)) << "input";
}

TEST_F(RedrawGateTest, AStillScreenIsRefreshedNowAndThenAndAnimalsMove) {
    auto drawnOf = [&](int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) drawn += still() ? 0 : 1;
        return drawn;
    };
    // One frame is drawn after each run of kMaxSkipped skipped ones. If that were 10, draws would
    // fall on frames 11 and 22, and the next, 33, lies past the 30 counted.
    EXPECT_EQ(drawnOf(3 * RedrawGate::kMaxSkipped), 2);
    // A display animal breathes: every sixth frame.
    auto* stag = world.createObject("Stag");
    stag->addComponent<engine::ModelRenderer>()->model = "stag";
    // The new model itself forces this draw, which also restarts the count, so the next four
    // ambient periods hold exactly four draws.
    EXPECT_FALSE(still());
    EXPECT_EQ(drawnOf(4 * RedrawGate::kAmbientEvery), 4);
    // One with an animator walks and runs: every frame.
    stag->addComponent<engine::Animator>();
    // No transform is touched between these frames; having an animator is enough to draw all five.
    EXPECT_EQ(drawnOf(5), 5);
}

TEST_F(RedrawGateTest, DecorationDrawsAtItsOwnLowerRateAndNewsAtOnce) {
    auto* pulse = panel->addComponent<Pulse>();
    auto drawnWhilePulsing = [&](int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            pulse->step();
            drawn += still() ? 0 : 1;
        }
        return drawn;
    };
    EXPECT_FALSE(still()) << "the pulse began";
    EXPECT_EQ(drawnWhilePulsing(3 * RedrawGate::kAmbientEvery), 3) << "the panel and its label grow every frame";
    text->text = "PLAY!";
    EXPECT_FALSE(still()) << "a text changed on the pulsing panel";
    EXPECT_TRUE(gate.shouldDraw(world, size, true)) << "input";
    tree->transform().localPosition.z += 0.5f;
    EXPECT_FALSE(still()) << "something else moved";
    // At rest the panel's place and size count again: a move is news, stillness is skipped.
    pulse->swinging = false;
    EXPECT_FALSE(still()) << "the pulse stopped";
    EXPECT_TRUE(still());
    pulse->step();
    EXPECT_FALSE(still()) << "a settled panel moved";
    // A turning display in the world likewise.
    auto* gun = world.createObject("Gun");
    gun->addComponent<engine::ModelRenderer>()->model = "sniper";
    gun->addComponent<Pulse>();
    EXPECT_FALSE(still());
    int drawn = 0;
    for (int i = 0; i < 2 * RedrawGate::kAmbientEvery; ++i) {
        gun->transform().localRotation = glm::angleAxis(0.01f * float(i), glm::vec3(0.f, 1.f, 0.f));
        drawn += still() ? 0 : 1;
    }
    EXPECT_EQ(drawn, 2);
}

// A shop's backdrop over the whole screen hides the world: its breathing animals and its turning
// display ask for no frames; a see-through or smaller panel does not hide them.
TEST_F(RedrawGateTest, DecorationOfTheWorldBehindAFullScreenPanelAsksForNoFrames) {
    world.createObject("Stag")->addComponent<engine::ModelRenderer>()->model = "stag";
    auto* rect = panel->getComponent<engine::RectTransform>();
    auto* image = panel->getComponent<engine::Image>();
    rect->sizeDelta = {1280.f, 720.f};
    panel->transform().localPosition = {640.f, 360.f, 0.f};
    struct Case {
        const char* what;
        float alpha;
        glm::vec2 size;
        int drawn;  // in 3 * kMaxSkipped frames
    };
    const int frames = 3 * RedrawGate::kMaxSkipped;
    for (const Case c : {Case{"an all but opaque backdrop", 0.97f, {1280.f, 720.f}, 2},
                         Case{"a see-through one", 0.5f, {1280.f, 720.f}, frames / RedrawGate::kAmbientEvery},
                         Case{"a smaller one", 1.f, {1000.f, 720.f}, frames / RedrawGate::kAmbientEvery}}) {
        image->color.a = c.alpha;
        rect->sizeDelta = c.size;
        still();  // the change itself
        int drawn = 0;
        for (int i = 0; i < frames; ++i) drawn += still() ? 0 : 1;
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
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
