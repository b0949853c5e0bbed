/*
 * Runs tweens inside a real engine world: the tests start them on world objects, step the world by
 * fixed frames and check what the callbacks wrote. Starting a tween writes its first value before
 * the call returns, and stepping the world brings the later ones. A tween belongs to the object it
 * was started on and goes away with it. The callbacks capture test locals by reference, so
 * expected values follow from frames times frame length.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "services/tween/Tweens.h"

using services::tween::Ease;
using services::tween::Tweens;

namespace {

class TweensTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setEcho(false); }
    // Ten default frames make one second, the duration used by most tweens here.
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    engine::World world;
    Tweens& tweens() { return world.system<Tweens>(); }
};

TEST_F(TweensTest, ValueStartsAtOnceFollowsTheCurveAndEndsExactlyWithOneDoneCall) {
    auto* o = world.createObject("o");
    float value = -1.f;
    int done = 0;
    tweens().start<float>(
        *o, 10.f, 20.f, {.duration = 1.f, .ease = Ease::InQuad}, [&](const float& v) { value = v; }, [&] { ++done; });
    // No frame has run yet, so this value can only come from the start call itself.
    EXPECT_FLOAT_EQ(value, 10.f);
    frames(5);  // half way: InQuad gives a quarter of the distance
    EXPECT_NEAR(value, 12.5f, 1e-4);
    frames(5);
    EXPECT_FLOAT_EQ(value, 20.f);
    EXPECT_EQ(done, 1);
    // Extra frames after the end would expose a done callback that fires again.
    frames(3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweensTest, ScaledTweensStandStillAtTimeScaleZeroUnscaledOnesRunOn) {
    auto* o = world.createObject("o");
    glm::vec3 scaled(0.f);
    glm::vec4 unscaled(0.f);
    tweens().start<glm::vec3>(*o, glm::vec3(0.f), glm::vec3(1.f), {.duration = 1.f, .ease = Ease::Linear},
                              [&](const glm::vec3& v) { scaled = v; });
    tweens().start<glm::vec4>(*o, glm::vec4(0.f), glm::vec4(1.f),
                              {.duration = 1.f, .ease = Ease::Linear, .unscaledTime = true},
                              [&](const glm::vec4& v) { unscaled = v; });
    // The scale changes after both tweens have started, so it has to act on tweens already
    // running.
    engine::Time::setTimeScale(0.f);
    frames(5);
    EXPECT_FLOAT_EQ(scaled.x, 0.f);
    EXPECT_NEAR(unscaled.w, 0.5f, 1e-4);
}

TEST_F(TweensTest, DestroyingTheOwnerDropsItsTweensWithoutAnotherUpdateOrDoneCall) {
    auto* o = world.createObject("o");
    auto* other = world.createObject("other");
    int updates = 0, done = 0;
    tweens().start<float>(
        *o, 0.f, 1.f, {.duration = 1.f}, [&](const float&) { ++updates; }, [&] { ++done; });
    float kept = 0.f;
    tweens().start<float>(*other, 0.f, 1.f, {.duration = 1.f, .ease = Ease::Linear}, [&](const float& v) { kept = v; });
    frames(2);
    world.destroy(o);  // takes effect at the end of the next frame
    frames(1);
    // Counted after the frame in which the destroy takes effect, so an update during that frame is
    // allowed. The 20 frames that follow last 2 s, twice the duration, enough for a surviving
    // tween to finish and call done.
    const int before = updates;
    frames(20);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(kept, 1.f);
}

TEST_F(TweensTest, CancelAndRestartFromACallbackAreSafe) {
    auto* o = world.createObject("o");
    float first = 0.f, second = 0.f;
    services::tween::TweenId a = 0;
    // The done callback starts a second tween while the system is still handling the first. Two
    // frames of 0.1 s end the first, two more end the second.
    a = tweens().start<float>(
        *o, 0.f, 1.f, {.duration = 0.2f, .ease = Ease::Linear}, [&](const float& v) { first = v; },
        [&] {
            tweens().start<float>(*o, 0.f, 2.f, {.duration = 0.2f, .ease = Ease::Linear},
                                  [&](const float& v) { second = v; });
        });
    EXPECT_TRUE(tweens().running(a));
    frames(2);
    // The id stands for one tween, so it reads as finished although its owner already has another
    // running.
    EXPECT_FALSE(tweens().running(a));
    frames(2);
    EXPECT_FLOAT_EQ(first, 1.f);
    EXPECT_FLOAT_EQ(second, 2.f);

    float cancelled = 0.f;
    auto c = tweens().start<float>(*o, 0.f, 1.f, {.duration = 1.f, .ease = Ease::Linear},
                                   [&](const float& v) { cancelled = v; });
    tweens().cancel(c);
    frames(3);
    // Start wrote 0, and three more frames would have brought a live tween to about 0.3.
    EXPECT_FLOAT_EQ(cancelled, 0.f);
}

TEST_F(TweensTest, ZeroDurationLandsOnTheEndAtOnce) {
    auto* o = world.createObject("o");
    float v = 0.f;
    int done = 0;
    tweens().start<float>(
        *o, 0.f, 3.f, {.duration = 0.f}, [&](const float& x) { v = x; }, [&] { ++done; });
    // Both the end value and the done call must come from within start, as no frame is run.
    EXPECT_FLOAT_EQ(v, 3.f);
    EXPECT_EQ(done, 1);
}

}  // namespace
