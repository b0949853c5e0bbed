/*
 * Drives the on-screen controls and checks the input they leave behind: buttons that press a named
 * action, actions that toggle, and a stick that sets the move vector. The early tests call a
 * component directly, through press() or world.sendDrag, and read InputActions straight after. The
 * last one puts fingers in a PointerSet and lets a PointerRouter find the element under each,
 * using the hit test and coordinate mapping the fixture supplies. A press is readable until the
 * world steps, so the order of reading and stepping matters throughout.
 */
#include "tests/fpskit/KitFixture.h"

#include "engine/core/PointerEvent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBounds.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/PointerSet.h"
#include "engine/ui/RectTransform.h"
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
    // The click reaches Press through the component's name and the operation's name, so both
    // strings must match what ActionButton answers to. The binding is added before enter(), while
    // the object is still unborn.
    b->onClick.push_back(engine::OpBinding{o, "ActionButton", "Press", {}});
    world.enter(o);
    frames(1);
    ASSERT_TRUE(b->press());
    // Read before any step: the press shows at once, and the next frame takes it away.
    EXPECT_TRUE(InputActions::pressed(Action::Reload));
    frames(1);
    EXPECT_FALSE(InputActions::pressed(Action::Reload));
}

// Each press flips the state and the step does not clear it, unlike a one-frame press. Pressing
// twice also leaves every action off again at the end of its turn.
TEST_F(InputTest, RunCrouchAndZoomToggle) {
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
    world.enter(o);
    // No frame is stepped first, so the name has to be checked by the time enter() returns.
    EXPECT_TRUE(engine::Log::contains("error: ActionButton on 'Broken': unknown action 'jumpp'"));
}

// The move is the thumb's offset divided by the radius: 25 to the right over 50 gives 0.5. An
// offset of 200 upwards would give 4, and is held at 1. The values change as each drag event
// arrives, without a frame in between.
TEST_F(InputTest, JoystickDragSetsMoveWithinItsRadius) {
    auto* o = world.createUnborn("Movement");
    o->transform().localPosition = {100, 100, 0};
    o->addComponent<VirtualJoystick>()->radius = 50.f;
    world.enter(o);
    using Phase = engine::PointerEvent::Phase;
    world.sendDrag(o, {Phase::Begin, {100, 100}, {0, 0}});
    world.sendDrag(o, {Phase::Move, {125, 100}, {25, 0}});
    EXPECT_NEAR(InputActions::move().x, 0.5f, 1e-5f);
    EXPECT_NEAR(InputActions::move().y, 0.f, 1e-5f);
    world.sendDrag(o, {Phase::Move, {100, 300}, {0, 200}});  // far past the rim: full speed, no more
    EXPECT_NEAR(InputActions::move().y, 1.f, 1e-5f);
    // Letting go clears the move even though the last position is still far from the centre.
    world.sendDrag(o, {Phase::End, {100, 300}, {0, 0}});
    EXPECT_EQ(InputActions::move(), glm::vec2(0.f));
}

// The HUD's stick (with its knob on top) and FIRE on a canvas, pressed by fingers as the window
// routes them; the window here is the canvas with y turned over.
class TouchHudTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        stick = element("Movement", canvas, {180.f, 170.f}, {160.f, 160.f});
        // The knob is a child of the stick and has no joystick of its own, so a drag that starts
        // on it has to find its way to the parent.
        stick->addComponent<VirtualJoystick>()->knob = element("Knob", stick, {0.f, 0.f}, {80.f, 80.f});
        engine::SceneObject* fire = element("Fire", canvas, {1150.f, 210.f}, {120.f, 120.f});
        fire->addComponent<ActionButton>()->action = "fire";
        fire->addComponent<engine::Button>()->onClick.push_back(engine::OpBinding{fire, "ActionButton", "Press", {}});
        // Stands in for the window's hit test. Later elements overwrite earlier ones, so the knob
        // wins where it covers the stick; an element without a box is passed over, and a point
        // outside every box returns an empty hit. Edges count as inside.
        def.hitAt = [this](glm::vec2 w) {
            const glm::vec2 p(w.x, 720.f - w.y);
            engine::PointerRouter::Hit hit;
            for (engine::SceneObject* o : {stick, stick->children()[0], world.findPath("Canvas/Fire")}) {
                engine::CanvasBox b;
                if (engine::CanvasBounds::box(*o, b) && p.x >= b.min.x && p.y >= b.min.y && p.x <= b.min.x + b.size.x &&
                    p.y <= b.min.y + b.size.y)
                    hit = {o, canvas->getComponent<engine::Canvas>()};
            }
            return hit;
        };
        // Must turn y over just as hitAt does, or a drag would continue from a different place
        // than the one that was pressed.
        def.toCanvas = [](const engine::Canvas&, glm::vec2 w) { return glm::vec2(w.x, 720.f - w.y); };
    }
    // The position is relative to the parent: the knob's {0, 0} puts it at the stick's own
    // position, not at the canvas corner.
    engine::SceneObject* element(const char* name, engine::SceneObject* parent, glm::vec2 at, glm::vec2 size) {
        engine::SceneObject* o = world.createObject(name, parent);
        o->transform().localPosition = {at.x, at.y, 0.f};
        o->addComponent<engine::RectTransform>()->sizeDelta = size;
        o->addComponent<engine::Image>();
        return o;
    }
    // One frame: the UI takes the fingers, then the world steps and reads the input.
    void frame() {
        router.route(world, fingers.pointers(), def);
        fingers.endFrame();
    }
    // Canvas to window. The same flip undoes itself: canvas y 170 becomes window y 550, and hitAt
    // turns 550 back into 170.
    static glm::vec2 window(float x, float y) { return {x, 720.f - y}; }

    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* stick = nullptr;
    engine::PointerSet fingers;
    engine::PointerRouter router;
    engine::PointerRouter::Def def;
};

TEST_F(TouchHudTest, AThumbOnTheKnobWalksAndASecondFingerFiresMeanwhile) {
    frames(1);
    fingers.fingerDown(1, window(180.f, 170.f));  // on the knob, drawn over the stick
    frame();
    fingers.fingerMoved(1, window(180.f, 250.f));
    frame();
    EXPECT_NEAR(InputActions::move().y, 1.f, 1e-4f) << "pushed up from the knob";
    EXPECT_EQ(stick->children()[0]->position(), glm::vec3(180.f, 250.f, 0.f)) << "the knob follows the thumb";
    fingers.fingerDown(2, window(1150.f, 210.f));
    // Down and up both arrive before the next frame(), so a tap shorter than a frame must still
    // fire.
    fingers.fingerUp(2, window(1150.f, 210.f));
    frame();
    EXPECT_TRUE(InputActions::pressed(Action::Fire));
    EXPECT_NEAR(InputActions::move().y, 1.f, 1e-4f) << "still walking";
    // Steps the world after the checks above, since stepping ends the one-frame Fire press.
    frames(1);
    fingers.fingerUp(1, window(180.f, 250.f));
    frame();
    EXPECT_EQ(InputActions::move(), glm::vec2(0.f));
    EXPECT_EQ(stick->children()[0]->position(), stick->position());
}

}  // namespace
}  // namespace fpskit::test
