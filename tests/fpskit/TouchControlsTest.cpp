// When the on-screen controls show, and the setting that chooses it.

#include "tests/fpskit/KitFixture.h"

#include "engine/ui/Text.h"
#include "fpskit/TouchControlsSetting.h"

namespace fpskit::test {
namespace {

class TouchControlsTest : public KitFixture {};

// The answer depends only on the three arguments. Editing shows the controls whatever the mode,
// even Never; otherwise Always and Never decide alone, and a touch counts only under Auto.
TEST_F(TouchControlsTest, VisibilityFollowsTheChoiceTheFirstTouchAndTheLayoutEditor) {
    using M = TouchControlsMode;
    const struct {
        M mode;
        bool touched, editing, visible;
    } cases[] = {
        {M::Auto, false, false, false},  // keyboard and mouse: out of the way
        {M::Auto, true, false, true},    // a finger came down: they are wanted
        {M::Always, false, false, true}, {M::Never, true, false, false},
        {M::Never, false, true, true},  // the layout editor needs them to drag
        {M::Auto, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(TouchControls::name(c.mode)) + (c.touched ? " touched" : "") +
                     (c.editing ? " editing" : ""));
        EXPECT_EQ(TouchControls::visible(c.mode, c.touched, c.editing), c.visible);
    }
    // The rows above passed their touch as an argument, which leaves the remembered one unset
    // until noteTouch().
    EXPECT_FALSE(TouchControls::touchSeen());
    TouchControls::noteTouch();
    EXPECT_TRUE(TouchControls::touchSeen());
}

TEST_F(TouchControlsTest, TheSettingStepsThroughTheChoicesAndKeepsThemInTheStore) {
    auto* o = world.createUnborn("TouchControls");
    auto* label = o->addComponent<engine::Text>();
    auto* setting = o->addComponent<TouchControlsSetting>();
    world.enter(o);
    frames(1);
    EXPECT_EQ(label->text, "Touch controls: auto");
    // The label already reads auto after a frame, so the default is shown without being stored.
    EXPECT_FALSE(engine::Prefs::hasKey(TouchControls::kPrefKey)) << "nothing written until chosen";
    // Starting from auto with nothing stored, three steps go once round and end on auto, this time
    // written to the store. The label changes within Cycle(), with no frame needed.
    for (const char* expected : {"always", "never", "auto"}) {
        setting->Cycle();
        EXPECT_EQ(engine::Prefs::getString(TouchControls::kPrefKey), expected);
        EXPECT_EQ(label->text, std::string("Touch controls: ") + expected);
    }
}

TEST_F(TouchControlsTest, AnUnknownStoredChoiceReadsAsAutoAndSaysSo) {
    engine::Prefs::setString(TouchControls::kPrefKey, "sometimes");
    // Comes before the log search, because reading the mode is what meets the bad value.
    EXPECT_EQ(TouchControls::mode(), TouchControlsMode::Auto);
    bool said = false;
    for (const auto& line : engine::Log::lines())
        said = said || line.find("\"touchControls\" is \"sometimes\"") != std::string::npos;
    // The log line has to name both the key and the value found, so that whoever reads it can
    // trace the setting.
    EXPECT_TRUE(said);
    EXPECT_EQ(engine::Prefs::getString(TouchControls::kPrefKey), "sometimes") << "the stored value is left alone";
}

}  // namespace
}  // namespace fpskit::test
