/*
 * Follows a control's place from a drag in the editor panel, through the preferences, to the
 * button on the play HUD. The drag component writes the flag and the coordinates at once, while
 * the applier on the HUD reads them when the world steps, so a frame has to run between a drag and
 * a look at the HUD button. Reset goes the other way: it deletes the keys and moves editors and
 * HUD button back without waiting for a frame. Each test has its own store and world.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/ControlFamily.h"
#include "game/controls/ControlLayoutReset.h"

using engine::Prefs;

namespace {

// A customization panel with the fire and crouch editors, and a play HUD whose fire and crouch
// buttons carry appliers, on one canvas each.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
        auto* panel = world.createObject("Panel");
        panel->addComponent<engine::Canvas>();
        fireEditor = button("Fire", panel, {1150, 210, 0});
        crouchEditor = button("Crouch", panel, {1150, 60, 0});
        fireDrag = fireEditor->addComponent<game::Fire_Drag>();
        fireDrag->button = fireEditor;
        crouchEditor->addComponent<game::Crouch_Drag>()->button = crouchEditor;
        auto* hud = world.createObject("Hud");
        hud->addComponent<engine::Canvas>();
        fireHud = button("Fire", hud, {1150, 210, 0});
        fireHud->addComponent<game::Fire_Drop>()->button = fireHud;
        reset = hud->addComponent<game::ControlLayoutReset>();
        // The first frame runs while the buttons stand at their scene positions, the places that a
        // reset has to give back later.
        frame();
    }
    // The shared preferences must let go of the store before the fixture's members are destroyed.
    void TearDown() override { Prefs::use(nullptr); }
    engine::SceneObject* button(const char* name, engine::SceneObject* parent, glm::vec3 at) {
        auto* o = world.createObject(name, parent);
        o->addComponent<engine::RectTransform>()->sizeDelta = {140.f, 140.f};
        o->setPosition(at);
        return o;
    }
    void frame() { world.step(1.0 / 60); }
    // What the UI sends while the player drags: the pointer moves, then each move event.
    void drag(engine::SceneObject* o, glm::vec2 to) {
        engine::Input::setPointerPosition(to);
        world.sendDrag(o, {engine::PointerEvent::Phase::Begin, glm::vec2(o->position()), {}});
        world.sendDrag(o, {engine::PointerEvent::Phase::Move, glm::vec2(-1.f), {}});  // its own position is not used
        world.sendDrag(o, {engine::PointerEvent::Phase::End, to, {}});
    }
    engine::PrefStore store;
    engine::World world;
    engine::SceneObject *fireEditor = nullptr, *crouchEditor = nullptr, *fireHud = nullptr;
    game::Fire_Drag* fireDrag = nullptr;
    game::ControlLayoutReset* reset = nullptr;
};

TEST_F(Layout, AFreshInstallKeepsTheScenePositions) {
    frame();
    EXPECT_EQ(fireHud->position(), glm::vec3(1150, 210, 0));
    // Looking for a saved layout must not create one.
    EXPECT_FALSE(Prefs::hasKey("Customized1"));
    EXPECT_EQ(engine::Log::count("true"), 0u);
}

TEST_F(Layout, ADragSavesAtOnceAndEveryCopyOfTheControlFollows) {
    drag(fireEditor, {300, 200});
    EXPECT_EQ(Prefs::getString("Customized1"), "true");
    EXPECT_EQ(Prefs::getFloat("FireX"), 300.f);
    EXPECT_EQ(Prefs::getFloat("FireY"), 200.f);
    // A missing number also reads as 0, so the key itself has to be checked before its value means
    // anything.
    EXPECT_TRUE(Prefs::hasKey("FireZ"));
    EXPECT_EQ(Prefs::getFloat("FireZ"), 0.f);
    EXPECT_EQ(fireEditor->position(), glm::vec3(300, 200, 0));
    frame();
    EXPECT_EQ(fireHud->position(), glm::vec3(300, 200, 0));
    // The other control is untouched.
    EXPECT_FALSE(Prefs::hasKey("Customized10"));
    EXPECT_FALSE(Prefs::hasKey("CrouchX"));
    EXPECT_EQ(crouchEditor->position(), glm::vec3(1150, 60, 0));
    // Something else moving the button loses to the saved place on the next frame.
    fireHud->setPosition({5, 5, 0});
    frame();
    EXPECT_EQ(fireHud->position(), glm::vec3(300, 200, 0));
}

TEST_F(Layout, OnlyTheApplierLogsTheFlagOncePerFrame) {
    drag(fireEditor, {300, 200});
    // Clears what came before, so the two frames below account for the whole count. The scene has
    // one applier, so a second line in a frame would have to come from elsewhere, such as an
    // editor.
    engine::Log::clear();
    frame();
    frame();
    EXPECT_EQ(engine::Log::count("true"), 2u);
}

TEST_F(Layout, OnlyTheExactTextTrueCountsAsCustomized) {
    for (const char* flag : {"True", "1", "TRUE", ""}) {
        Prefs::setString("Customized1", flag);
        // With a coordinate stored, a flag accepted by mistake would show at once: the button
        // would leave 1150 for x = 10.
        Prefs::setFloat("FireX", 10.f);
        frame();
        EXPECT_EQ(fireHud->position(), glm::vec3(1150, 210, 0)) << flag;
    }
    // Removes the last stored coordinate. With the flag valid, the three missing numbers read as 0
    // and give the corner.
    Prefs::deleteKey("FireX");
    Prefs::setString("Customized1", "true");  // without positions: the lower-left corner
    frame();
    EXPECT_EQ(fireHud->position(), glm::vec3(0, 0, 0));
}

TEST_F(Layout, ADraggedButtonStaysWhollyOnTheCanvas) {
    const std::pair<glm::vec2, glm::vec2> cases[] = {
        {{1300, -50}, {1210, 70}},  // 140 wide: its centre at least 70 from each edge
        {{-400, 900}, {70, 650}},
        {{640, 360}, {640, 360}},
    };
    // On the 1280 x 720 canvas, 1300 is held to 1280 - 70 = 1210 and 900 to 720 - 70 = 650, while
    // -50 and -400 both rise to 70. The third place is within the limits and passes unchanged.
    for (const auto& [to, kept] : cases) {
        drag(fireEditor, to);
        EXPECT_EQ(glm::vec2(fireEditor->position()), kept);
        // The place saved is the limited one, not the pointer's, so the HUD button cannot follow
        // the pointer off the canvas.
        EXPECT_EQ(Prefs::getFloat("FireX"), kept.x);
        EXPECT_EQ(Prefs::getFloat("FireY"), kept.y);
    }
}

TEST_F(Layout, ResetDeletesTheLayoutAndPutsEveryButtonBack) {
    drag(fireEditor, {300, 200});
    drag(crouchEditor, {500, 500});
    // Lets the HUD button take the dragged place first. Without this frame it would still be at
    // its scene position, and the check after the reset would prove nothing.
    frame();
    reset->ResetLayout();
    for (const char* key : {"Customized1", "FireX", "FireY", "FireZ", "Customized10", "CrouchX", "CrouchY", "CrouchZ"})
        EXPECT_FALSE(Prefs::hasKey(key)) << key;
    // Checked before any frame, so it is the reset itself that moves the buttons, not the applier.
    EXPECT_EQ(fireEditor->position(), glm::vec3(1150, 210, 0));
    EXPECT_EQ(crouchEditor->position(), glm::vec3(1150, 60, 0));
    EXPECT_EQ(fireHud->position(), glm::vec3(1150, 210, 0));
    // One more step shows that the applier does not pull the button back to the deleted place.
    frame();
    EXPECT_EQ(fireHud->position(), glm::vec3(1150, 210, 0));
    // The editor's own copy of the coordinates is cleared along with the stored keys.
    EXPECT_EQ(fireDrag->ButtonPosition, (std::array<float, 3>{0.f, 0.f, 0.f}));
}

}  // namespace
