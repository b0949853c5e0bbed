/*
 * Steps a world by fixed frame times and compares what the motion, colour and typing effects leave
 * on their objects with values worked out by hand. A test builds an object, sets the effect's
 * fields and advances the clock with frames() or seconds(), the latter rounding to whole frames.
 * Expected values therefore follow from speed times elapsed time, or from a count of frames where
 * an effect works per frame. The checks go on past the first arrival, because swapping ends,
 * wrapping round and stopping for good are where these effects differ.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "EffectsTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/effects/CameraRotator.h"
#include "game/effects/ColorAnimator.h"
#include "game/effects/TypeWriter.h"
#include "game/effects/UIAnimation.h"
#include "game/effects/UIAnimatorSimple.h"
#include "game/effects/UIColor.h"
#include "game/effects/UISpin.h"
#include "game/effects/WheelMover.h"

using effects_test::EffectsTest;
using glm::vec3;
using glm::vec4;

namespace {

void expectVec(vec3 a, vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angle in degrees between two rotations.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them: for a
    // quarter turn 0.707, so 2 x 45 = 90 degrees. The absolute value is needed because q and -q
    // are the same rotation, and the cap at 1 keeps a rounding error from making acos return NaN.
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

TEST_F(EffectsTest, UIAnimationPingPongsFromWhereItIsToTheEndThenBetweenEndAndStart) {
    auto* o = world.createObject("o");
    auto* rect = o->addComponent<engine::RectTransform>();
    o->transform().localPosition = vec3(0, 0, 0);  // C
    auto* a = o->addComponent<game::UIAnimation>();
    a->rectTransform = rect;
    a->startPosition = vec3(-10, 0, 0);  // A
    a->endPosition = vec3(10, 0, 0);     // B
    a->posSpeed = 10.f;
    a->animatePosition = true;

    struct Leg {
        // Counted from the end of the leg before, so the checks fall at 0.5, 1, 2, 3, 4.5 and 5
        // seconds in all.
        double seconds;
        vec3 at;
    };
    // C to B takes 1 s, B to A 2 s, A to B 2 s.
    for (const Leg leg : {Leg{0.5, {5, 0, 0}}, Leg{0.5, {10, 0, 0}}, Leg{1.0, {0, 0, 0}}, Leg{1.0, {-10, 0, 0}},
                          Leg{1.5, {5, 0, 0}}, Leg{0.5, {10, 0, 0}}}) {
        seconds(leg.seconds);
        expectVec(o->transform().localPosition, leg.at, 1e-2f);
    }
}

TEST_F(EffectsTest, UIAnimationWithNoSpeedNeverMovesAndOnTheEndSwapsEveryFrame) {
    auto* o = world.createObject("o");
    auto* a = o->addComponent<game::UIAnimation>();
    a->rectTransform = o->addComponent<engine::RectTransform>();
    o->transform().localPosition = vec3(3, 0, 0);
    a->startPosition = vec3(1, 0, 0);
    a->endPosition = vec3(3, 0, 0);  // already there
    a->animatePosition = true;       // posSpeed 0
    // The element already stands on its end at 3, so this frame counts as an arrival and swaps the
    // two ends.
    frames(1);
    expectVec(a->endPosition, vec3(1, 0, 0));
    frames(1);
    expectVec(a->endPosition, vec3(1, 0, 0));  // not there yet, nothing moves: no swap
    expectVec(o->transform().localPosition, vec3(3, 0, 0));
    // The arrival check does not depend on this flag: with the animation off and the end put back
    // under the element, one frame still swaps.
    a->animatePosition = false;
    a->endPosition = vec3(3, 0, 0);
    a->startPosition = vec3(1, 0, 0);
    frames(1);
    expectVec(a->endPosition, vec3(1, 0, 0));
    frames(1);
    expectVec(a->endPosition, vec3(1, 0, 0));
    a->SwapPositions();
    frames(1);  // on the end again: swapped in this frame too
    expectVec(a->endPosition, vec3(1, 0, 0));
}

// The window shows a swinging element at a lower rate; one that has come to rest draws as usual.
TEST_F(EffectsTest, UIAnimationSaysWhetherItSwingsForEver) {
    auto* o = world.createObject("o");
    auto* a = o->addComponent<game::UIAnimation>();
    EXPECT_EQ(a->decorativelyMoved(), nullptr) << "no element to move";
    a->rectTransform = o->addComponent<engine::RectTransform>();
    struct Case {
        const char* what;
        bool animate;
        float speed;
        vec3 end;
        bool swings;
    };
    for (const Case c :
         {Case{"a pulse", true, 0.5f, vec3(1.1f), true}, Case{"switched off", false, 0.5f, vec3(1.1f), false},
          Case{"no speed", true, 0.f, vec3(1.1f), false}, Case{"both ends alike", true, 0.5f, vec3(1.f), false}}) {
        // No frame runs between the cases, so the answer has to come from the fields as they stand
        // when asked, not from movement seen earlier.
        a->startScale = vec3(1.f);
        a->endScale = c.end;
        a->scaleSpeed = c.speed;
        a->animateScale = c.animate;
        EXPECT_EQ(a->decorativelyMoved(), c.swings ? o : nullptr) << c.what;
    }
    // Puts back the values of the case that swings, so that being disabled is the one reason left
    // for the null.
    a->animateScale = true;
    a->endScale = vec3(1.1f);
    a->scaleSpeed = 0.5f;
    a->setEnabled(false);
    EXPECT_EQ(a->decorativelyMoved(), nullptr) << "disabled";
}

TEST_F(EffectsTest, UIAnimationTurnsAlongTheShortArcAtItsSpeedThenTurnsBack) {
    auto* o = world.createObject("o");
    auto* a = o->addComponent<game::UIAnimation>();
    a->rectTransform = o->addComponent<engine::RectTransform>();
    a->startRotation = vec3(0, 0, 0);
    // One degree short of half a turn makes one way round strictly shorter. At 180 both ways would
    // be equally long and the direction would be open.
    a->endRotation = vec3(0, 0, 179.f);  // nearly half a turn away
    a->rotSpeed = 90.f;
    a->animateRotation = true;
    seconds(1.0);
    EXPECT_NEAR(degreesBetween(o->transform().localRotation, engine::eulerDegrees({0, 0, 0})), 90.f, 1.f);
    // Two seconds at 90 degrees a second would be 180, so the turn has to stop at 179 and not run
    // past it.
    seconds(1.0);
    EXPECT_LT(degreesBetween(o->transform().localRotation, engine::eulerDegrees({0, 0, 179.f})), 1.5f);
    seconds(0.1);
    // arrived: now heading back to the old start
    expectVec(a->endRotation, vec3(0, 0, 0));
    seconds(1.0);
    // It arrived by 2.0 s and has been turning back for 1.1 s, which is 99 degrees: 179 - 99 = 80.
    EXPECT_NEAR(degreesBetween(o->transform().localRotation, engine::eulerDegrees({0, 0, 0})), 80.f, 1.6f);
    expectVec(game::UIAnimation::DegreesToRadians({180, 90, -45}), {3.14159265f, 1.5707963f, -0.7853982f});
}

TEST_F(EffectsTest, UIColorWalksTheKeyRingOneStepPerOneOverSpeedSeconds) {
    auto* o = world.createObject("o");
    auto* img = o->addComponent<engine::Image>();
    auto* c = o->addComponent<game::UIColor>();
    const vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 0.5f);
    c->gradient.colorKeys = {{red, 0.f}, {green, 0.9f}, {blue, 1.f}};  // times play no part
    c->speed = 1.f;
    // At speed 1 a step from key to key lasts 1 s, ten of these frames, so five frames are half a
    // step. By the key times, green to blue would take a ninth of the time from red to green; here
    // both take the same. After blue the ring closes, and the 30th frame is back on red with key
    // 0.
    const double dt = 0.1;
    struct Expect {
        int frames;
        int key;
        vec4 color;
    };
    for (const Expect e : {Expect{5, 0, (red + green) * 0.5f}, Expect{5, 1, green}, Expect{5, 1, (green + blue) * 0.5f},
                           Expect{5, 2, blue}, Expect{5, 2, (blue + red) * 0.5f}, Expect{5, 0, red}}) {
        frames(e.frames, dt);
        EXPECT_EQ(c->currentKey, e.key);
        // Channel 3 is alpha, which blends like the rest: halfway from green to blue it is (1 +
        // 0.5) / 2 = 0.75.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(img->color[i], e.color[i], 1e-3) << "key " << e.key << " channel " << i;
    }
    // One key: the colour stays; a kind the object does not carry: nothing is coloured.
    auto* one = world.createObject("one");
    auto* text = one->addComponent<engine::Text>();
    auto* c1 = one->addComponent<game::UIColor>();
    c1->colorComponentType = game::ColorComponentType::Text;
    c1->gradient.colorKeys = {{green, 0.f}};
    c1->speed = 3.f;
    // Seven frames at speed 3 make 2.1 steps, enough to run past the end of a ring of one key if
    // the index did not wrap.
    frames(7, dt);
    EXPECT_EQ(text->color, green);
    c1->colorComponentType = static_cast<game::ColorComponentType>(7);
    c1->SetColor(red);
    EXPECT_EQ(text->color, green);
}

TEST_F(EffectsTest, ColorAnimatorSweepsTheHueBetweenItsBoundsAtFullSaturation) {
    auto* o = world.createObject("o");
    auto* img = o->addComponent<engine::Image>();
    auto* c = o->addComponent<game::ColorAnimator>();
    // The hue begins at 0, below this bound, and is not lifted to it at the start. The lower bound
    // comes into play when the sweep has reached the top and jumps back.
    c->minHueVal = 0.2f;
    c->maxHueVal = 0.4f;
    c->speed = 0.1f;
    const double dt = 0.5;  // 0.05 hue a frame
    std::vector<float> hues;
    for (int i = 0; i < 14; ++i) {
        frames(1, dt);
        hues.push_back(c->hue);
    }
    // 0 climbs to 0.4 in eight frames, the ninth jumps to 0.2 without advancing, then it climbs again.
    EXPECT_NEAR(hues[7], 0.4f, 1e-4);
    EXPECT_NEAR(hues[8], 0.2f, 1e-6);
    EXPECT_NEAR(hues[9], 0.25f, 1e-4);
    // The second climb starts from 0.2 and not from 0, so it needs (0.4 - 0.2) / 0.05 = 4 frames,
    // against eight for the first. Index 12 is its top and index 13 the next jump.
    EXPECT_NEAR(hues[12], 0.4f, 1e-4);
    EXPECT_NEAR(hues[13], 0.2f, 1e-6);
    // The image has to show the hue of the same frame. A colour left from before the jump would
    // still be that of 0.4.
    const glm::vec3 rgb = game::hsvToRgb(0.2f, 1.f, 1.f);
    EXPECT_EQ(img->color, vec4(rgb, 1.f));

    struct Hsv {
        float h;
        glm::vec3 rgb;
    };
    // Hue runs from 0 to 1 round the circle, with a pure or mixed colour at every sixth, and 1 is
    // red again like 0. The last case lies inside a sixth: 0.1 x 6 = 0.6 of the way from red to
    // yellow, so green is 0.6.
    for (const Hsv t : {Hsv{0.f, {1, 0, 0}}, Hsv{1.f / 6, {1, 1, 0}}, Hsv{1.f / 3, {0, 1, 0}}, Hsv{0.5f, {0, 1, 1}},
                        Hsv{2.f / 3, {0, 0, 1}}, Hsv{5.f / 6, {1, 0, 1}}, Hsv{1.f, {1, 0, 0}}, Hsv{0.1f, {1, 0.6f, 0}}})
        expectVec(game::hsvToRgb(t.h, 1.f, 1.f), t.rgb);
}

struct TurnCase {
    const char* name;
    double fps;
    double seconds;
    vec3 axis;
    // Signed, about the axis above. The turns stay under 180 degrees, so one made the wrong way
    // cannot end in the same rotation.
    float expectedDegrees;
};

// Per-second spinners follow time; the wheel mover turns by a fixed angle a frame.
TEST_F(EffectsTest, SpinnersTurnPerSecondOrPerFrameAboutTheirAxes) {
    const TurnCase cases[] = {
        {"UISpin anticlockwise", 60, 1.0, {0, 0, 1}, -90.f},      {"UISpin clockwise", 30, 0.5, {0, 0, 1}, 45.f},
        {"WheelMover at 30 fps", 30, 1.0 / 3, {0, 1, 0}, 100.f},  // 10 frames of 10 degrees
        {"WheelMover at 60 fps", 60, 1.0 / 6, {0, 1, 0}, 100.f},  // the same 10 frames in half the time
        {"CameraRotator x field yaws", 60, 1.0, {0, 1, 0}, 30.f},
    };
    for (const auto& c : cases) {
        // A world for each case, because the cases step at different rates and must not share
        // objects.
        engine::World w;
        auto* o = w.createObject("o");
        const std::string name = c.name;
        // The start of the name chooses the component, and "anti" in it the direction, so renaming
        // a case changes what it tests. Any name that matches neither prefix gets the
        // CameraRotator.
        if (name.rfind("UISpin", 0) == 0) {
            o->addComponent<engine::RectTransform>();
            auto* s = o->addComponent<game::UISpin>();
            s->speed = 90.f;
            s->clockwise = name.find("anti") == std::string::npos;
        } else if (name.rfind("WheelMover", 0) == 0) {
            o->addComponent<game::WheelMover>()->Y = true;
        } else {
            o->addComponent<game::CameraRotator>()->speedRotatorx = 30.f;
        }
        // The half rounds to the nearest frame. Without it, a product that comes out just below 10
        // would be cut to 9, and the wheel would end 10 degrees short.
        const int n = static_cast<int>(c.seconds * c.fps + 0.5);
        for (int i = 0; i < n; ++i) w.step(1.0 / c.fps);
        const glm::quat expected = glm::angleAxis(glm::radians(c.expectedDegrees), c.axis);
        EXPECT_LT(degreesBetween(o->transform().localRotation, expected), 0.25f) << c.name;
    }
}

TEST_F(EffectsTest, TypeWriterTypesACharacterPerIntervalAndSkipsToTheEnd) {
    auto* o = world.createObject("o");
    auto* field = o->addComponent<engine::Text>();
    auto* tw = world.createObject("tw")->addComponent<game::TypeWriter>();
    tw->text = "Hé!";  // the é is two bytes and one character
    tw->textField = field;
    tw->typeCharInterval = 0.5f;
    // The first character appears on the first frame, without waiting for an interval.
    frames(1);
    EXPECT_EQ(field->text, "H");
    seconds(0.5);
    // The whole letter has to arrive in one interval; typing byte by byte would show half of it
    // here.
    EXPECT_EQ(field->text, "Hé");
    tw->Pause();
    seconds(2.0);
    EXPECT_EQ(field->text, "Hé");
    tw->Unpause();
    // Two frames are far less than the 0.5 s interval, so after the pause the next character does
    // not have to wait a full interval again.
    frames(2);
    EXPECT_EQ(field->text, "Hé!");
    seconds(3.0);
    EXPECT_EQ(field->text, "Hé!");

    // Skip after the first letter: all at once, nothing more; an empty text leaves the field alone.
    auto* f2 = world.createObject("f2")->addComponent<engine::Text>();
    f2->text = ">";
    auto* tw2 = world.createObject("tw2")->addComponent<game::TypeWriter>();
    tw2->text = "abc";
    tw2->textField = f2;
    tw2->typeCharInterval = 0.5f;
    frames(1);
    EXPECT_EQ(f2->text, ">a");  // appends to what the field shows
    tw2->SkipToEnd();
    // Skipping sets the field to the full text instead of adding to it, so the ">" that typing had
    // kept is gone.
    EXPECT_EQ(f2->text, "abc");
    // Long enough for the two skipped letters to have come, had their typing still been pending.
    seconds(2.0);
    EXPECT_EQ(f2->text, "abc");

    auto* f3 = world.createObject("f3")->addComponent<engine::Text>();
    f3->text = "keep";
    auto* tw3 = world.createObject("tw3")->addComponent<game::TypeWriter>();
    tw3->textField = f3;
    seconds(1.0);
    EXPECT_EQ(f3->text, "keep");
}

TEST_F(EffectsTest, TypeWriterWaitsInScaledTime) {
    auto* field = world.createObject("o")->addComponent<engine::Text>();
    auto* tw = world.createObject("tw")->addComponent<game::TypeWriter>();
    tw->text = "ab";
    tw->textField = field;
    tw->typeCharInterval = 0.2f;
    frames(1);
    // At scale 0 the steps add no scaled time, so a whole second of them does not use up the 0.2 s
    // wait for the "b".
    engine::Time::setTimeScale(0.f);
    seconds(1.0);
    EXPECT_EQ(field->text, "a");
    engine::Time::setTimeScale(1.f);
    seconds(0.3);
    EXPECT_EQ(field->text, "ab");

    // Told to, it types on while time stands still (a briefing holds the game).
    auto* held = world.createObject("held")->addComponent<engine::Text>();
    auto* tw2 = world.createObject("tw2")->addComponent<game::TypeWriter>();
    tw2->text = "ab";
    tw2->textField = held;
    tw2->typeCharInterval = 0.2f;
    tw2->unscaledTime = true;
    engine::Time::setTimeScale(0.f);
    // The same stopped clock as above, but the wait is now measured in unscaled time, and 0.3 s
    // covers the first letter at once and the second after 0.2 s.
    seconds(0.3);
    EXPECT_EQ(held->text, "ab");
}

TEST_F(EffectsTest, UIAnimatorSimplePlaysOneEasedTweenFromItsStartState) {
    // Built inactive and then shown, as a scene does: the fields are set before creation.
    auto* grow = world.createObject("grow");
    grow->setActive(false);
    grow->addComponent<engine::RectTransform>();
    auto* g = grow->addComponent<game::UIAnimatorSimple>();
    g->animType = game::UIAnimatorSimple::AnimType::Scale;
    g->startScale = 0.f;
    g->endScale = 1.f;
    g->duration = 0.3f;
    // Linear, so that half the duration gives exactly half the scale in the check below.
    g->ease = services::tween::Ease::Linear;

    auto* fill = world.createObject("fill");
    fill->setActive(false);
    auto* img = fill->addComponent<engine::Image>();
    auto* f = fill->addComponent<game::UIAnimatorSimple>();
    f->animType = game::UIAnimatorSimple::AnimType::Filler;
    f->isHorizontalFiller = false;
    f->duration = 1.f;

    auto* move = world.createObject("move");
    move->setActive(false);
    auto* rect = move->addComponent<engine::RectTransform>();
    auto* m = move->addComponent<game::UIAnimatorSimple>();
    m->animType = game::UIAnimatorSimple::AnimType::Position;
    m->startPos = {100.f, 50.f};
    m->endPos = {101.5f, 250.f};
    m->duration = 0.5f;
    m->ease = services::tween::Ease::InOutSine;

    auto* bare = world.createObject("bare");  // a filler with no image does nothing
    bare->setActive(false);
    bare->addComponent<game::UIAnimatorSimple>()->animType = game::UIAnimatorSimple::AnimType::Filler;

    for (auto* o : {grow, fill, move, bare}) o->setActive(true);
    // Checked before any frame has run: being shown is enough to put an element in its start
    // state, so it is not drawn elsewhere first.
    expectVec(grow->transform().localScale, vec3(0.f));
    EXPECT_TRUE(img->filled);
    EXPECT_EQ(img->fillMethod, engine::Image::FillMethod::Vertical);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.f);
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(100.f, 50.f));

    frames(9);  // 0.15 s
    expectVec(grow->transform().localScale, vec3(0.5f), 1e-3f);
    // Frame 18, or 0.3 s, where the scale tween ends. The twelve frames after it reach 0.5 s, the
    // end of the move.
    frames(9);
    expectVec(grow->transform().localScale, vec3(1.f));
    frames(12);
    EXPECT_NEAR(rect->anchoredPosition().x, 101.5f, 1e-4);  // not snapped to whole units
    EXPECT_NEAR(rect->anchoredPosition().y, 250.f, 1e-3);
    // Brings the total to 66 frames, 1.1 s, just past the one second that the fill takes.
    seconds(0.6);
    EXPECT_FLOAT_EQ(img->fillAmount, 1.f);
    seconds(1.0);
    expectVec(grow->transform().localScale, vec3(1.f));  // nothing repeats it
}

}  // namespace
