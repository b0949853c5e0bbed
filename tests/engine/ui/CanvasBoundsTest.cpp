// Where UI elements land on their canvas: the check that keeps panels on screen, and the buttons a
// person could click.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBounds.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class CanvasBoundsTest : public ::testing::Test {
protected:
    // A canvas with a pop-up panel centred on it, as the game's panels are.
    void SetUp() override {
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        panel = element("Panel", canvas, {640.f, 360.f}, {1280.f, 720.f});
        panel->addComponent<Image>()->color = {0.f, 0.f, 0.f, 0.6f};
    }

    SceneObject* element(const std::string& name, SceneObject* parent, glm::vec2 at, glm::vec2 size) {
        SceneObject* o = world.createObject(name, parent);
        o->transform().localPosition = {at.x, at.y, 0.f};
        o->addComponent<RectTransform>()->sizeDelta = size;
        return o;
    }
    SceneObject* button(const std::string& name, SceneObject* parent, glm::vec2 at) {
        SceneObject* o = element(name, parent, at, {220.f, 80.f});
        o->addComponent<Image>();
        o->addComponent<Button>();
        return o;
    }
    std::vector<std::string> pressablePaths() {
        std::vector<std::string> out;
        for (const auto& b : CanvasBounds::pressable(world)) out.push_back(b.button->object().path());
        return out;
    }

    World world;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(CanvasBoundsTest, FindsEveryButtonAndTextThatLeavesTheCanvasEvenOnAHiddenPanel) {
    button("Replay", panel, {0.f, -160.f});
    button("Next", panel, {860.f, 200.f});  // written as a canvas position: lands 640 right, 360 up
    element("Title", panel, {0.f, 330.f}, {800.f, 80.f})->addComponent<Text>();       // top edge at 400 + 360
    element("Backdrop", panel, {900.f, 0.f}, {400.f, 400.f})->addComponent<Image>();  // images are not judged
    panel->setActive(false);

    const auto problems = CanvasBounds::outside({canvas});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0],
              "Canvas/Panel/Next: the button [1390, 520, 220, 80] leaves the 1280x720 canvas when its panel is shown");
    EXPECT_NE(problems[1].find("Canvas/Panel/Title: the text"), std::string::npos) << problems[1];
}

TEST_F(CanvasBoundsTest, ScaleAndPivotMoveTheRectangle) {
    SceneObject* b = button("Wide", panel, {0.f, 0.f});
    b->transform().localScale = {6.f, 1.f, 1.f};  // 1320 wide
    SceneObject* corner = button("Corner", canvas, {0.f, 0.f});
    corner->getComponent<RectTransform>()->pivot = {0.f, 0.f};  // grows up and right from the origin
    const auto problems = CanvasBounds::outside({canvas});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Canvas/Panel/Wide"), std::string::npos);
}

TEST_F(CanvasBoundsTest, PressableButtonsAreShownOnScreenAndOnTop) {
    button("Resume", panel, {0.f, 20.f});
    button("Covered", panel, {-400.f, -200.f});
    button("OffScreen", panel, {860.f, 200.f});
    button("Hidden", panel, {0.f, 100.f})->setActive(false);
    button("Locked", panel, {-300.f, 0.f})->getComponent<Button>()->interactable = false;
    // A later panel drawn over the lower half of the screen.
    SceneObject* over = element("Over", canvas, {640.f, 120.f}, {1280.f, 240.f});
    over->addComponent<Image>()->color = {0.f, 0.f, 0.f, 0.8f};
    button("Ok", over, {0.f, 0.f});

    EXPECT_EQ(pressablePaths(), (std::vector<std::string>{"Canvas/Panel/Resume", "Canvas/Over/Ok"}));
    const auto shown = CanvasBounds::pressable(world);
    EXPECT_EQ(shown[0].box.min, glm::vec2(530.f, 340.f));
    EXPECT_EQ(shown[0].box.size, glm::vec2(220.f, 80.f));

    // An invisible image takes no click; a hidden panel hides its buttons.
    over->getComponent<Image>()->color.a = 0.f;
    EXPECT_EQ(pressablePaths(),
              (std::vector<std::string>{"Canvas/Panel/Resume", "Canvas/Panel/Covered", "Canvas/Over/Ok"}));
    panel->setActive(false);
    EXPECT_EQ(pressablePaths(), (std::vector<std::string>{"Canvas/Over/Ok"}));
}

}  // namespace
}  // namespace engine
