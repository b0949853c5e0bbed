// The contrast check of `hunt validate`: a text against what the renderer draws behind it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContrastHints.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextContrast.h"

namespace engine {
namespace {

TEST(TextContrast, RatiosAreWcags) {
    struct Case {
        glm::vec3 a, b;
        float ratio;
    };
    const Case cases[] = {
        {glm::vec3(1.f), glm::vec3(0.f), 21.f},
        {glm::vec3(1.f), glm::vec3(1.f), 1.f},
        {glm::vec3(118.f / 255.f), glm::vec3(1.f), 4.54f},  // #767676, the lightest grey that passes on white
        {glm::vec3(0.f), glm::vec3(1.f, 0.f, 0.f), 5.25f},  // order does not matter
    };
    for (const Case& c : cases) EXPECT_NEAR(TextContrast::ratio(c.a, c.b), c.ratio, 0.01f);
    Text small, large;
    small.fontSize = 18.f;
    large.fontSize = 24.f;
    EXPECT_EQ(TextContrast::needed(small), 4.5f);
    EXPECT_EQ(TextContrast::needed(large), 3.f);
}

// Recolours the image it names, as a calendar day does.
class Recolours : public Component, public ColourStates {
public:
    Handle<Image> image;
    void coloursOf(const Image& i, std::vector<ColourState>& out) const override {
        if (image.get() == &i) out.push_back({{0.95f, 0.7f, 0.15f, 1.f}, "when picked"});
    }
};

// Writes labels of its own on a coloured slice.
class MakesLabels : public Component, public MadeTexts {
public:
    void textsMade(std::vector<MadeText>& out) const override {
        out.push_back({"dark slice", glm::vec4(1.f), 26.f, {0.2f, 0.45f, 0.75f, 1.f}});
        out.push_back({"light slice", glm::vec4(1.f), 26.f, {0.95f, 0.65f, 0.15f, 1.f}});
    }
};

class TextContrastTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        panel = element("Panel", canvas, {640.f, 360.f}, {1280.f, 720.f});
        panel->addComponent<Image>()->color = {0.f, 0.f, 0.f, 0.65f};  // a dimmed sheet over the world
    }
    SceneObject* element(const std::string& name, SceneObject* parent, glm::vec2 at, glm::vec2 size) {
        SceneObject* o = world.createObject(name, parent);
        o->transform().localPosition = {at.x, at.y, 0.f};
        o->addComponent<RectTransform>()->sizeDelta = size;
        return o;
    }
    Text* text(const std::string& name, SceneObject* parent, glm::vec2 at, glm::vec4 color, float size = 24.f) {
        auto* t = element(name, parent, at, {300.f, 40.f})->addComponent<Text>();
        t->color = color;
        t->fontSize = size;
        return t;
    }
    // The paths of the failing texts, each line starting with its path.
    std::vector<std::string> failing() {
        std::vector<std::string> out;
        for (const auto& line : TextContrast::lowContrast({canvas})) out.push_back(line.substr(0, line.find(':')));
        return out;
    }

    World world;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(TextContrastTest, JudgesEachTextOnWhatIsDrawnBehindIt) {
    const glm::vec4 white(1.f), gold(1.f, 0.85f, 0.2f, 1.f), red(0.9f, 0.2f, 0.15f, 1.f);
    // On the dimmed sheet, whatever the world behind it: white and gold read, dark red does not.
    text("Title", panel, {0.f, 300.f}, gold, 56.f);
    text("Lost", panel, {0.f, 200.f}, red, 56.f);
    // On an opaque card drawn earlier: small white text reads; the same gold on a gold tile does not.
    auto* card = element("Card", panel, {0.f, 0.f}, {600.f, 300.f});
    card->addComponent<Image>()->color = {0.14f, 0.17f, 0.21f, 0.97f};
    text("Body", panel, {0.f, 0.f}, white, 16.f);
    auto* tile = element("Tile", panel, {-200.f, -100.f}, {200.f, 120.f});
    tile->addComponent<Image>()->color = {0.95f, 0.7f, 0.15f, 1.f};
    text("Amount", tile, {0.f, 0.f}, gold);
    // A hidden earlier sibling is not behind it (another panel's card).
    auto* hidden = element("Other", panel, {200.f, -100.f}, {200.f, 120.f});
    hidden->addComponent<Image>()->color = {1.f, 1.f, 1.f, 1.f};
    hidden->setActive(false);
    text("Right", panel, {200.f, -100.f}, white);
    // A button's own picture is behind its label, and a disabled one is veiled darker.
    auto* buy = element("Buy", panel, {0.f, -250.f}, {200.f, 70.f});
    buy->addComponent<Image>()->color = {0.15f, 0.5f, 0.22f, 0.95f};
    buy->addComponent<Button>()->interactable = false;
    buy->addComponent<Text>()->color = white;
    // Nothing of the canvas behind it: not judged.
    text("Free", canvas, {640.f, 700.f}, red);
    panel->setActive(false);  // judged as it looks when shown

    EXPECT_EQ(failing(), (std::vector<std::string>{"Canvas/Panel/Lost", "Canvas/Panel/Tile/Amount"}));
    const auto lines = TextContrast::lowContrast({canvas});
    ASSERT_EQ(lines.size(), 2u);
    // The world behind the sheet is taken as white, the worse of the two.
    EXPECT_EQ(lines[0],
              "Canvas/Panel/Lost: the text #E63326 on #595959 has a contrast of 1.61:1, below the 3:1 that AA asks of "
              "large text");
}

TEST_F(TextContrastTest, ColoursGivenAtRunTimeAndMadeTextsAreJudgedToo) {
    auto* day = element("Day", panel, {0.f, 0.f}, {140.f, 190.f});
    auto* background = day->addComponent<Image>();
    background->color = {0.25f, 0.28f, 0.33f, 1.f};  // the file's colour passes
    text("DayText", day, {0.f, 70.f}, glm::vec4(1.f));
    world.createObject("Calendar", canvas)->addComponent<Recolours>()->image = background;
    world.createObject("Wheel", canvas)->addComponent<MakesLabels>();

    const auto lines = TextContrast::lowContrast({canvas});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Canvas/Panel/Day/DayText: the text #FFFFFF on #F2B326 (when picked)"), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("Canvas/Wheel: light slice: the text #FFFFFF on #F2A626", 0), 0u) << lines[1];
}

}  // namespace
}  // namespace engine
