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

namespace app {
namespace {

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

}  // namespace
}  // namespace app
