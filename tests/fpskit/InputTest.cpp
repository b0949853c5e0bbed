/*
 * Checks that on-screen controls and direct presses end up as the right state in InputActions. A
 * button gets there through its click binding, a joystick through drag events sent by the world.
 * That state is shared by the whole program, so the fixture resets it before each test.
 */
#include "tests/fpskit/KitFixture.h"

#include "engine/core/PointerEvent.h"
#include "engine/ui/Button.h"
#include "fpskit/ActionButton.h"
#include "fpskit/VirtualJoystick.h"

namespace fpskit::test {
namespace {

class InputTest : public KitFixture {};

TEST_F(InputTest, OnScreenButtonPressesItsActionForOneFrame) {
    auto* o = world.createUnborn("Reload");
    auto* ab = o->addComponent<ActionButton>();
    ab->action = "reload";
    auto* b = o->addComponent<engine::Button>();
    // The binding names the component and its method as strings, so renaming either breaks the
    // button without a compile error.
    b->onClick.push_back(engine::OpBinding{o, "ActionButton", "Press", {}});
    world.enter(o);
    frames(1);
    ASSERT_TRUE(b->press());
    // True before any frame has run: the click registers the press at once, and the next step
    // clears it.
    EXPECT_TRUE(InputActions::pressed(Action::Reload));
    frames(1);
    EXPECT_FALSE(InputActions::pressed(Action::Reload));
}

TEST_F(InputTest, RunCrouchAndZoomToggle) {
    // The state has to outlast the frame of the press, and only a second press ends it.
    for (Action a : {Action::Run, Action::Crouch, Action::Zoom}) {
        InputActions::press(a);
        frames(1);
        EXPECT_TRUE(InputActions::active(a)) << InputActions::name(a);
        InputActions::press(a);
        frames(1);
        EXPECT_FALSE(InputActions::active(a)) << InputActions::name(a);
    }
}

TEST_F(InputTest, UnknownActionNameIsLoggedWithTheObject) {
    auto* o = world.createUnborn("Broken");
    o->addComponent<ActionButton>()->action = "jumpp";
    // Entering the world is enough to get the error; no frame is run.
    world.enter(o);
    EXPECT_TRUE(engine::Log::contains("error: ActionButton on 'Broken': unknown action 'jumpp'"));
}

TEST_F(InputTest, JoystickDragSetsMoveWithinItsRadius) {
    auto* o = world.createUnborn("Movement");
    o->transform().localPosition = {100, 100, 0};
    o->addComponent<VirtualJoystick>()->radius = 50.f;
    world.enter(o);
    using Phase = engine::PointerEvent::Phase;
    // The drag begins at the joystick's own position, so 25 to the right with a radius of 50 gives
    // 0.5.
    world.sendDrag(o, {Phase::Begin, {100, 100}, {0, 0}});
    world.sendDrag(o, {Phase::Move, {125, 100}, {25, 0}});
    EXPECT_NEAR(InputActions::move().x, 0.5f, 1e-5f);
    EXPECT_NEAR(InputActions::move().y, 0.f, 1e-5f);
    world.sendDrag(o, {Phase::Move, {100, 300}, {0, 200}});  // far past the rim: full speed, no more
    EXPECT_NEAR(InputActions::move().y, 1.f, 1e-5f);
    // Letting go zeroes the move, otherwise the player would keep walking.
    world.sendDrag(o, {Phase::End, {100, 300}, {0, 0}});
    EXPECT_EQ(InputActions::move(), glm::vec2(0.f));
}

}  // namespace
}  // namespace fpskit::test
