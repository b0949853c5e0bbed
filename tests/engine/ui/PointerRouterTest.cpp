// The window's pointers as UI input: which element takes a press, taps and drags of each pointer
// on its own, and what is left to the world.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PointerEvent.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBounds.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/PointerSet.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Takes drags, as the movement stick does, and counts its button's clicks.
class DragRecorder : public Component {
public:
    void onDrag(const PointerEvent& e) override { phases.push_back(e.phase); }
    void Click() { ++clicks; }
    std::vector<PointerEvent::Phase> phases;
    int clicks = 0;
};
const Registration<DragRecorder> reg("PointerRouterTestRecorder", [](auto& t) { t.op("Click", &DragRecorder::Click); });

using Phase = PointerEvent::Phase;
constexpr float kHeight = 720.f;  // the window is the canvas, y turned over

class PointerRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        // What is drawn on top, as the renderer finds it: the last element under the point.
        def.hitAt = [this](glm::vec2 w) {
            const glm::vec2 p(w.x, kHeight - w.y);
            PointerRouter::Hit hit;
            std::vector<SceneObject*> all{canvas};
            for (size_t i = 0; i < all.size(); ++i)
                for (SceneObject* c : all[i]->children()) all.push_back(c);
            for (SceneObject* o : all) {
                CanvasBox b;
                if (o->activeInHierarchy() && CanvasBounds::box(*o, b) && p.x >= b.min.x && p.y >= b.min.y &&
                    p.x <= b.min.x + b.size.x && p.y <= b.min.y + b.size.y)
                    hit = {o, canvas->getComponent<Canvas>()};
            }
            return hit;
        };
        def.toCanvas = [](const Canvas&, glm::vec2 w) { return glm::vec2(w.x, kHeight - w.y); };
    }

    SceneObject* element(const std::string& name, SceneObject* parent, glm::vec2 at, glm::vec2 size) {
        SceneObject* o = world.createObject(name, parent);
        o->transform().localPosition = {at.x, at.y, 0.f};
        o->addComponent<RectTransform>()->sizeDelta = size;
        o->addComponent<Image>();
        return o;
    }
    // A button that also takes drags, so that both show.
    DragRecorder* button(const std::string& name, glm::vec2 at) {
        SceneObject* o = element(name, canvas, at, {100.f, 100.f});
        auto* r = o->addComponent<DragRecorder>();
        o->addComponent<Button>()->onClick.push_back(OpBinding{o, "PointerRouterTestRecorder", "Click", {}});
        return r;
    }
    static glm::vec2 window(glm::vec2 canvasPoint) { return {canvasPoint.x, kHeight - canvasPoint.y}; }
    void frame() {
        router.route(world, pointers.pointers(), def);
        pointers.endFrame();
    }

    World world;
    SceneObject* canvas = nullptr;
    PointerSet pointers;
    PointerRouter router;
    PointerRouter::Def def;
};

TEST_F(PointerRouterTest, APressGoesToThePictureOrTheNearestElementAroundItThatTakesIt) {
    SceneObject* stick = element("Stick", canvas, {200.f, 200.f}, {160.f, 160.f});
    stick->addComponent<DragRecorder>();
    SceneObject* knob = element("Knob", stick, {0.f, 0.f}, {80.f, 80.f});
    SceneObject* fire = element("Fire", canvas, {900.f, 200.f}, {100.f, 100.f});
    fire->addComponent<Button>();
    SceneObject* icon = element("Icon", fire, {0.f, 0.f}, {40.f, 40.f});
    SceneObject* backdrop = element("Backdrop", canvas, {640.f, 360.f}, {1280.f, 720.f});
    SceneObject* patch = element("Patch", backdrop, {0.f, 0.f}, {40.f, 40.f});
    EXPECT_EQ(PointerRouter::takerOf(knob), stick) << "a thumb lands on the knob";
    EXPECT_EQ(PointerRouter::takerOf(icon), fire);
    EXPECT_EQ(PointerRouter::takerOf(fire), fire);
    EXPECT_EQ(PointerRouter::takerOf(patch), nullptr) << "a picture that only covers takes nothing";
    EXPECT_EQ(PointerRouter::takerOf(nullptr), nullptr);
    fire->getComponent<Button>()->setEnabled(false);
    EXPECT_EQ(PointerRouter::takerOf(icon), nullptr) << "a switched-off button takes nothing";
}

TEST_F(PointerRouterTest, TwoFingersDragAndTapTwoElementsAtOnce) {
    DragRecorder* stick = button("Stick", {200.f, 200.f});
    DragRecorder* fire = button("Fire", {900.f, 200.f});
    pointers.fingerDown(7, window({200.f, 200.f}));
    frame();
    pointers.fingerMoved(7, window({200.f, 240.f}));
    pointers.fingerDown(8, window({900.f, 200.f}));  // a tap, down and up within one frame
    pointers.fingerUp(8, window({902.f, 201.f}));
    frame();
    EXPECT_EQ(stick->phases, (std::vector<Phase>{Phase::Begin, Phase::Move}));
    EXPECT_EQ(fire->phases, (std::vector<Phase>{Phase::Begin, Phase::End}));
    EXPECT_EQ(fire->clicks, 1);
    EXPECT_TRUE(router.onUi(7));
    EXPECT_FALSE(router.onUi(8)) << "a lifted finger holds nothing";
    pointers.fingerUp(7, window({600.f, 600.f}));  // let go off the stick: no click
    frame();
    EXPECT_EQ(stick->phases.back(), Phase::End);
    EXPECT_EQ(stick->clicks, 0);
    EXPECT_FALSE(router.anyOnUi());
}

TEST_F(PointerRouterTest, WhatTheUiDoesNotTakeIsLeftToTheWorld) {
    DragRecorder* fire = button("Fire", {900.f, 200.f});
    element("Plate", canvas, {100.f, 600.f}, {150.f, 80.f});
    pointers.fingerDown(1, window({640.f, 360.f}));  // on nothing: a finger that looks around
    pointers.fingerDown(2, window({100.f, 600.f}));  // on a plate: the UI's, though nothing takes it
    frame();
    EXPECT_TRUE(router.onWorld(1));
    EXPECT_FALSE(router.onUi(1));
    EXPECT_TRUE(router.onUi(2));
    EXPECT_FALSE(router.onWorld(2));

    // A GUI window over the button has the mouse: the button gets nothing.
    def.guiHas = [](const UiPointer& p) { return !p.finger(); };
    pointers.mouseDown(window({900.f, 200.f}));
    pointers.mouseUp(window({900.f, 200.f}));
    frame();
    EXPECT_TRUE(fire->phases.empty());
    EXPECT_EQ(fire->clicks, 0);
}

TEST_F(PointerRouterTest, APointerTakenAwayLetsGoWithoutAClick) {
    DragRecorder* fire = button("Fire", {900.f, 200.f});
    pointers.mouseDown(window({900.f, 200.f}));
    frame();
    EXPECT_TRUE(router.onUi(UiPointer::kMouse));
    // The window leaves the mouse out (it looks around now), then gives it back released.
    router.route(world, {}, def);
    pointers.mouseUp(window({900.f, 200.f}));
    frame();
    EXPECT_EQ(fire->phases, (std::vector<Phase>{Phase::Begin, Phase::End}));
    EXPECT_EQ(fire->clicks, 0);
}

TEST_F(PointerRouterTest, TheFirstFingerIsTheOneThePlatformMirrorsAsTheMouse) {
    pointers.mouseMoved({10.f, 10.f});
    pointers.fingerDown(4, {100.f, 100.f});
    pointers.fingerDown(5, {200.f, 100.f});
    pointers.fingerMoved(5, {230.f, 90.f});
    pointers.fingerMoved(9, {1.f, 1.f});  // never seen down
    ASSERT_EQ(pointers.pointers().size(), 3u);
    EXPECT_TRUE(pointers.find(4)->mirrored);
    EXPECT_FALSE(pointers.find(5)->mirrored);
    EXPECT_EQ(pointers.find(5)->moved, glm::vec2(30.f, -10.f));
    EXPECT_EQ(pointers.find(9), nullptr);
    pointers.fingerUp(4, {100.f, 100.f});
    ASSERT_NE(pointers.find(4), nullptr) << "a finger lifted this frame is still read this frame";
    EXPECT_FALSE(pointers.find(4)->down);
    pointers.endFrame();
    EXPECT_EQ(pointers.find(4), nullptr);
    EXPECT_FALSE(pointers.find(5)->pressed);
    EXPECT_EQ(pointers.find(5)->moved, glm::vec2(0.f));
    pointers.fingerDown(6, {5.f, 5.f});
    EXPECT_FALSE(pointers.find(6)->mirrored) << "finger 5 still touches";
}

}  // namespace
}  // namespace engine
