// The layout editor keeps a dragged control off the other controls and off what the HUD shows.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controls/ControlFamily.h"
#include "game/controls/ControlLayoutSpace.h"

using engine::Prefs;

namespace {

// Full width and height about the centre, not half extents.
struct Rect {
    glm::vec2 centre, size;
};

// Doubling the distance between centres saves halving the sizes. The comparison is strict, so
// touching edges do not overlap: two 140 wide controls 140 apart give 280 < 280, which is false.
bool overlap(Rect a, Rect b) {
    return std::abs(a.centre.x - b.centre.x) * 2.f < a.size.x + b.size.x &&
           std::abs(a.centre.y - b.centre.y) * 2.f < a.size.y + b.size.y;
}

// An editor panel (fire and crouch, 140 px) over a HUD with a plate, a text with words, an empty
// text and a play button that follows the layout, on a 1280 x 720 canvas.
class LayoutSpace : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // Preferences go to this test's own store, and TearDown detaches it before the fixture's
        // members are destroyed.
        Prefs::use(&store);
        canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        hud = world.createObject("Hud", canvas);
        element("Plate", hud, plate)->addComponent<engine::Image>();
        element("Crosshair", hud, crosshair)->addComponent<engine::Text>()->text = "+";
        element("Gun", hud, {{900, 500}, {200, 40}})->addComponent<engine::Text>();  // no words yet
        auto* niceShot = element("NiceShot", hud, {{300, 500}, {500, 60}});          // a kill message, off now
        niceShot->addComponent<engine::Text>()->text = "Nice shot!";
        niceShot->setActive(false);
        auto* playFire = element("PlayFire", hud, {{200, 200}, {140, 140}});
        playFire->addComponent<engine::Image>();
        // This button takes its place from the same saved layout as the fire editor, so its
        // present place must not count as taken.
        playFire->addComponent<game::Fire_Drop>()->button = playFire;
        auto* editors = world.createObject("Buttons", canvas);
        space = editors->addComponent<game::ControlLayoutSpace>();
        space->keepClear.push_back(hud);
        fire = element("Fire", editors, {{1000, 400}, {140, 140}});
        fire->addComponent<game::Fire_Drag>()->button = fire;
        auto* crouchEditor = element("Crouch", editors, crouch);
        crouchEditor->addComponent<game::Crouch_Drag>()->button = crouchEditor;
        world.step(1.0 / 60);
    }
    void TearDown() override { Prefs::use(nullptr); }
    engine::SceneObject* element(const char* name, engine::SceneObject* parent, Rect r) {
        auto* o = world.createObject(name, parent);
        o->addComponent<engine::RectTransform>()->sizeDelta = r.size;
        o->setPosition({r.centre, 0.f});
        return o;
    }
    // The pointer in Input is moved before the Move event is sent, because the editor reads the
    // place from there and not from the event.
    void drag(engine::SceneObject* o, glm::vec2 to) {
        world.sendDrag(o, {engine::PointerEvent::Phase::Begin, glm::vec2(o->position()), {}});
        engine::Input::setPointerPosition(to);
        world.sendDrag(o, {engine::PointerEvent::Phase::Move, to, {}});
        world.sendDrag(o, {engine::PointerEvent::Phase::End, to, {}});
    }
    // Reads the fire control's place alone, the one control these tests drag.
    glm::vec2 saved() const { return {Prefs::getFloat("FireX"), Prefs::getFloat("FireY")}; }

    const Rect plate{{640, 660}, {200, 60}}, crosshair{{640, 360}, {40, 40}}, crouch{{600, 300}, {140, 140}};
    engine::PrefStore store;
    engine::World world;
    engine::SceneObject *canvas = nullptr, *hud = nullptr, *fire = nullptr;
    game::ControlLayoutSpace* space = nullptr;
};

TEST_F(LayoutSpace, ADropOnTakenSpaceSlidesJustOffItAndIsSavedThere) {
    struct Case {
        const char* what;
        glm::vec2 dropped;
        Rect under;
    } cases[] = {
        {"another control", crouch.centre, crouch},
        {"a plate of the HUD", plate.centre + glm::vec2(30, 0), plate},
        {"a text of the HUD", crosshair.centre, crosshair},
    };
    for (const Case& c : cases) {
        drag(fire, c.dropped);
        const glm::vec2 at = saved();
        EXPECT_EQ(glm::vec2(fire->position()), at) << c.what << ": the place shown is the place saved";
        EXPECT_FALSE(overlap({at, {140, 140}}, c.under)) << c.what << " is covered at " << at.x << "," << at.y;
        const float away = glm::length(at - c.dropped);
        // Half the control, half the longer side of what lies under it, and the gap. For the plate
        // that is 0.5 x (140 + 200) = 170 plus the gap; the 12 added below is slack.
        const float reach = 0.5f * (140.f + std::max(c.under.size.x, c.under.size.y)) + space->gap;
        EXPECT_LE(away, reach + 12.f) << c.what << ": slid further than the nearest free place";
        // This matters for the plate, whose top edge is at 690. The 30 left above it cannot hold a
        // control 140 high, so the slide has to go another way.
        EXPECT_LE(at.y + 70.f, 720.f) << c.what << ": pushed off the canvas";
    }
}

TEST_F(LayoutSpace, FreeSpaceAnEmptyOrHiddenTextAndAFollowingPlayButtonDoNotMoveTheDrop) {
    // In order: over the hidden kill message, over the text without words, and exactly on the play
    // fire button. The place must be kept to the pixel, since even a small slide would mean that
    // one of them was counted as taken.
    for (glm::vec2 to : {glm::vec2(300, 500), glm::vec2(900, 500), glm::vec2(200, 200)}) {
        drag(fire, to);
        EXPECT_EQ(saved(), to);
    }
}

TEST_F(LayoutSpace, WithNoFreePlaceTheControlStaysWhereTheDragBegan) {
    // A 140 wide control can have its centre from 70 to 230 on this canvas. Crouch in the middle
    // covers 80 to 220 and leaves 80 on each side, too little for a second control.
    canvas->getComponent<engine::Canvas>()->referenceResolution = {300, 300};
    world.findPath("Canvas/Buttons/Crouch")->setPosition({150, 150, 0});
    fire->setPosition({150, 150, 0});  // the two start on each other, as an old saved layout may
    drag(fire, {100, 100});
    // The starting place is saved although it overlaps crouch as well, so the way back does not
    // depend on that place being free.
    EXPECT_EQ(saved(), glm::vec2(150, 150));
}

}  // namespace
