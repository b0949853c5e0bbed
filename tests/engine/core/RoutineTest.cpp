/*
 * Steps a world in fixed 1/60 s frames and checks when coroutines owned by a component start,
 * resume and end. Waiter's coroutines append a word to its log around their waits, so the order
 * and number of entries show how far a routine got. Tests hand a coroutine to startRoutine,
 * advance a counted number of frames and compare the log. Where the component is destroyed, the
 * world's count of live routines is read instead.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Routine.h"

using engine::Routine;
using testing_support::WorldTest;

namespace {

class Waiter : public engine::Component {
public:
    std::vector<std::string> log;
    Routine scaled(double s) {
        log.push_back("begin");
        co_await engine::wait(s);
        log.push_back("scaled");
    }
    Routine real(double s) {
        co_await engine::waitReal(s);
        log.push_back("real");
    }
    Routine frame() {
        co_await engine::nextFrame();
        log.push_back("next");
    }
    // The flag is held by pointer and read again at later polls, so it has to outlive the wait.
    Routine until(bool* flag) {
        co_await engine::waitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    Routine forever() {
        for (;;) {
            co_await engine::wait(1.0);
            log.push_back("tick");
        }
    }
};

TEST_F(WorldTest, RoutineRunsAtOnceUpToItsFirstWait) {
    auto* w = world.createObject("a")->addComponent<Waiter>();
    w->startRoutine(w->scaled(2.0));
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
    // 119 frames make about 1.98 s, just short of the 2 s wait.
    frames(119);
    EXPECT_EQ(w->log.size(), 1u);
    frames(1);  // two seconds of 1/60 s frames
    EXPECT_EQ(w->log.back(), "scaled");
}

TEST_F(WorldTest, ScaledWaitStandsStillAtTimeScaleZeroButRealWaitDoesNot) {
    auto* w = world.createObject("a")->addComponent<Waiter>();
    w->startRoutine(w->scaled(1.0));
    w->startRoutine(w->real(1.0));
    engine::Time::setTimeScale(0.f);
    // Two real seconds outlast the 1 s real wait, while the scaled wait gains nothing and still
    // needs its full second below.
    frames(120);
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "real"}));
    engine::Time::setTimeScale(1.f);
    frames(60);
    EXPECT_EQ(w->log.back(), "scaled");
}

TEST_F(WorldTest, NextFrameAndWaitUntil) {
    auto* w = world.createObject("a")->addComponent<Waiter>();
    bool flag = false;
    w->startRoutine(w->frame());
    w->startRoutine(w->until(&flag));
    EXPECT_TRUE(w->log.empty());
    frames(1);
    EXPECT_EQ(w->log, (std::vector<std::string>{"next"}));
    frames(5);
    flag = true;
    frames(1);
    EXPECT_EQ(w->log.back(), "until");
}

TEST_F(WorldTest, StopByNameStopsOnlyThatRoutine) {
    auto* w = world.createObject("a")->addComponent<Waiter>();
    w->startRoutine(w->forever(), "LooseTime");
    w->startRoutine(w->scaled(1.5), "other");
    frames(60);
    EXPECT_EQ(w->log.back(), "tick");
    w->stopRoutine("LooseTime");
    EXPECT_FALSE(w->isRoutineRunning("LooseTime"));
    // Three seconds have now passed. An unstopped loop would have logged three ticks, and the 1.5
    // s routine has ended.
    frames(120);
    EXPECT_EQ(std::count(w->log.begin(), w->log.end(), "tick"), 1);
    EXPECT_EQ(w->log.back(), "scaled");
}

TEST_F(WorldTest, DeactivationStopsRoutinesButDisablingTheComponentDoesNot) {
    auto* o = world.createObject("a");
    auto* w = o->addComponent<Waiter>();
    w->startRoutine(w->forever());
    w->setEnabled(false);
    frames(60);
    EXPECT_EQ(w->log.size(), 1u);
    o->setActive(false);
    frames(120);
    EXPECT_EQ(w->log.size(), 1u);
    o->setActive(true);
    frames(120);
    EXPECT_EQ(w->log.size(), 1u);  // nothing restarts it
}

TEST_F(WorldTest, RoutineNeverResumesAfterItsOwnerIsDestroyed) {
    auto* o = world.createObject("a");
    auto* w = o->addComponent<Waiter>();
    w->startRoutine(w->forever());
    world.destroy(o);
    // Over three seconds, enough for three ticks. The log went with its component, so the routine
    // count is the evidence.
    frames(200);
    EXPECT_EQ(world.routines().size(), 0u);
}

TEST_F(WorldTest, DelayedCallIsARoutine) {
    auto* o = world.createObject("a");
    auto* w = o->addComponent<Waiter>();
    int calls = 0;
    w->invoke(2.0, [&] { ++calls; });
    frames(119);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
