// The settings slider: where a press or a drag puts the value, and when its bindings run.

#include <limits>

#include <gtest/gtest.h>

#include "engine/core/PointerEvent.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

class SliderTest : public ::testing::Test {
protected:
    // A 400 px track centred at (640, 360) on a canvas: its left end at x = 440. A second slider
    // stands for what the first one's change drives, so a run of the binding shows.
    void SetUp() override {
        SceneObject* canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        track = world.createObject("Volume", canvas);
        track->transform().localPosition = {640.f, 360.f, 0.f};
        track->addComponent<RectTransform>()->sizeDelta = {400.f, 36.f};
        slider = track->addComponent<Slider>();
        slider->minValue = 0.25f;
        slider->maxValue = 3.f;
        slider->value = 1.f;
        SceneObject* other = world.createObject("Driven", canvas);
        driven = other->addComponent<Slider>();
        driven->value = 0.f;
        slider->onValueChanged.push_back(OpBinding{other, "Slider", "setValue", 0.5f});
        world.enter(canvas);
    }
    void pointer(PointerEvent::Phase phase, float x) { world.sendDrag(track, PointerEvent{phase, {x, 360.f}, {}}); }

    World world;
    SceneObject* track = nullptr;
    Slider* slider = nullptr;
    Slider* driven = nullptr;
};

TEST_F(SliderTest, APressAndADragPutTheValueUnderThePointerWithinTheRange) {
    pointer(PointerEvent::Phase::Begin, 640.f);  // the middle of the track
    EXPECT_FLOAT_EQ(slider->value, 0.25f + 0.5f * 2.75f);
    EXPECT_FLOAT_EQ(driven->value, 0.5f) << "a change runs onValueChanged";
    EXPECT_FLOAT_EQ(slider->fraction(), 0.5f);

    pointer(PointerEvent::Phase::Move, 100.f);  // far past the left end
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    pointer(PointerEvent::Phase::Move, 2000.f);
    EXPECT_FLOAT_EQ(slider->value, 3.f);

    driven->value = 0.f;
    pointer(PointerEvent::Phase::End, 440.f);  // letting go moves nothing
    EXPECT_FLOAT_EQ(slider->value, 3.f);
    EXPECT_FLOAT_EQ(driven->value, 0.f);
}

TEST_F(SliderTest, OnlyARealChangeRunsTheBindingsAndAShownValueRunsNone) {
    EXPECT_FALSE(slider->setValue(1.f));
    EXPECT_FLOAT_EQ(driven->value, 0.f);

    slider->showValue(9.f);  // a stored value out of range is shown clamped, silently
    EXPECT_FLOAT_EQ(slider->value, 3.f);
    EXPECT_FLOAT_EQ(driven->value, 0.f);

    EXPECT_TRUE(slider->setValue(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(slider->value, 0.25f) << "not a number: the low end, never NaN";
    EXPECT_FLOAT_EQ(driven->value, 0.5f);
}

}  // namespace
}  // namespace engine
