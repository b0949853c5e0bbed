/*
 * Builds small scenes, mostly from JSON through the scene loader, and checks that the effect
 * components do what their data says. The fixture's load puts an object list into the world and
 * turns loader errors into test failures, frames lets the components run, and the tests then read
 * their fields or what a ScriptedGui recorded. Button actions are observed through a counting
 * component registered here, so scene data can name it like one of the game's own.
 */
#include <nlohmann/json.hpp>

#include "EffectsTestSupport.h"
#include "engine/core/ScriptedGui.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/effects/ColorAnimator.h"
#include "game/effects/GUIButtonScript.h"
#include "game/effects/Ponit.h"
#include "game/effects/UIAnimatorSimple.h"
#include "game/effects/UIColor.h"
#include "game/effects/carbackcamOn.h"

using effects_test::EffectsTest;
using nlohmann::json;

namespace {

// Records which operations the buttons' actions reach.
class Counter : public engine::Component {
public:
    std::vector<int> hits;
    void Hit(int n) { hits.push_back(n); }
};
// The registration happens when this constant is initialised, before the tests run, so a scene can
// name the type and its Hit operation by text.
const engine::Registration<Counter> counterReg("EffectsCounter", [](auto& t) { t.op("Hit", &Counter::Hit); });

// The target is the same for all bindings and only the argument differs, so the list of hits shows
// which actions ran and in what order.
json binding(int n) { return {{"target", "Target"}, {"component", "EffectsCounter"}, {"call", "Hit"}, {"arg", n}}; }

class SceneHelpers : public EffectsTest {
protected:
    // Loads a scene built from `objects`; fails the test with the loader's errors.
    bool load(const json& objects) {
        std::string name;
        const auto errors = engine::SceneFiles::buildInto(world, json{{"name", "Effects"}, {"objects", objects}},
                                                          "effects.json", name);
        // Each loader error becomes its own non-fatal failure, so a broken scene shows all its
        // messages at once; the false returned below then lets the caller's ASSERT_TRUE stop the
        // test.
        for (const auto& e : errors) ADD_FAILURE() << e.message;
        return errors.empty();
    }
};

// From y 20 with height 40 the tops must fall at 20, 60 and 100, each the one before plus the
// height. Coins gives its action as a lone binding where the others give arrays, so both forms
// have to load.
TEST_F(SceneHelpers, GuiButtonColumnDrawsGapFreeRectanglesAndRunsOnlyThePressedAction) {
    ASSERT_TRUE(load(json::array({
        {{"name", "Target"}, {"components", {{{"type", "EffectsCounter"}}}}},
        {{"name", "Debug"},
         {"components",
          {{{"type", "GUIButtonScript"},
            {"fields",
             {{"position", {10, 20}},
              {"scale", {200, 40}},
              {"buttons",
               {{{"label", "Skip"}, {"action", json::array({binding(1)})}},
                {{"label", "Win"}, {"action", json::array({binding(2), binding(3)})}},
                {{"label", "Coins"}, {"action", binding(4)}}}}}}}}}},
    })));
    frames(1);
    engine::ScriptedGui gui;
    gui.beginPass();
    world.runGui(gui);
    // An ASSERT, because the loop below indexes three entries.
    ASSERT_EQ(gui.drawn().size(), 3u);
    const float ys[] = {20, 60, 100};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(gui.drawn()[i].rect.x, 10);
        EXPECT_FLOAT_EQ(gui.drawn()[i].rect.y, ys[i]);
        EXPECT_FLOAT_EQ(gui.drawn()[i].rect.width, 200);
        EXPECT_FLOAT_EQ(gui.drawn()[i].rect.height, 40);
    }
    // Drawing the buttons must not run an action by itself.
    EXPECT_TRUE(world.findObjectOfType<Counter>()->hits.empty());

    // The press is arranged before the pass, since a button is drawn and tested in the same call.
    // Both of Win's bindings run in list order, and neither Skip's 1 nor Coins' 4 may appear.
    gui.pressNext("Win");
    gui.beginPass();
    world.runGui(gui);
    EXPECT_TRUE(gui.pressed());
    EXPECT_EQ(world.findObjectOfType<Counter>()->hits, (std::vector<int>{2, 3}));

    // An empty list draws nothing.
    world.findObjectOfType<game::GUIButtonScript>()->buttons.clear();
    gui.beginPass();
    world.runGui(gui);
    EXPECT_TRUE(gui.drawn().empty());
}

// Enumeration values are written in the scene by name. The second colour key leaves out its time
// and must still count as a key.
TEST_F(SceneHelpers, ScenesNameEnumerationMembersGradientsAndEasesAndBadValuesAreReported) {
    ASSERT_TRUE(load(json::array({
        {{"name", "Rainbow"},
         {"components",
          {{{"type", "Text"}},
           {{"type", "ColorAnimator"}, {"fields", {{"type", "Text"}, {"speed", 0.5}}}},
           {{"type", "UIColor"},
            {"fields",
             {{"colorComponentType", "Text"},
              {"speed", 2},
              {"gradient", {{"colorKeys", {{{"color", {1, 0, 0, 1}}, {"time", 0}}, {{"color", {0, 0, 1, 1}}}}}}}}}}}}},
        {{"name", "Pop"},
         {"components",
          {{{"type", "RectTransform"}},
           {{"type", "UIAnimatorSimple"},
            {"fields", {{"animType", "Scale"}, {"ease", "OutBack"}, {"endScale", 1}, {"duration", 0.3}}}}}}},
    })));
    auto* pop = world.findObjectOfType<game::UIAnimatorSimple>();
    EXPECT_EQ(pop->ease, services::tween::Ease::OutBack);
    EXPECT_EQ(world.findObjectOfType<game::ColorAnimator>()->type, game::ColorAnimator::GraphicType::Text);
    EXPECT_EQ(world.findObjectOfType<game::UIColor>()->gradient.colorKeys.size(), 2u);
    // Enums nested in a class are looked up with the class name in front, the others by their bare
    // name.
    for (const char* e : {"ColorComponentType", "ColorAnimator.GraphicType", "UIAnimatorSimple.AnimType", "Ease"})
        EXPECT_NE(engine::TypeRegistry::findEnum(e), nullptr) << e;

    // The load helper would report the expected error as a failure, so the loader is called
    // directly, with a world of its own.
    engine::World other;
    std::string name;
    const auto errors = engine::SceneFiles::buildInto(
        other,
        json{{"name", "Bad"},
             {"objects",
              json::array({{{"name", "Pop"},
                            {"components", {{{"type", "UIAnimatorSimple"}, {"fields", {{"ease", "Wobbly"}}}}}}}})}},
        "bad.json", name);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "ease");
    EXPECT_NE(errors[0].message.find("Wobbly"), std::string::npos) << errors[0].message;
}

TEST_F(SceneHelpers, RearCameraIsShownAtStartAndPointsStartUnassigned) {
    auto* cam = world.createObject("BackCamera");
    // Both starting values are the opposite of what is expected at the end: the camera is off and
    // Assigned is true. Passing therefore proves that the components changed them.
    cam->setActive(false);
    auto* holder = world.createObject("Car");
    // The holder stays inactive while its fields are filled, so switching it on starts the
    // components with BackCameraOn already set.
    holder->setActive(false);
    holder->addComponent<game::carbackcamOn>()->BackCameraOn = cam;
    auto* point = holder->addComponent<game::Ponit>();
    point->Assigned = true;
    holder->setActive(true);
    frames(1);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(point->Assigned);
}

}  // namespace
