#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Stands in for an animal controller: records the operations the clips call, with the time.
class EventProbe : public Component {
public:
    std::vector<std::pair<std::string, double>> calls;
    void TurnOnAttackPoint() { calls.emplace_back("on", Time::time()); }
    void TurnOffAttackPoint() { calls.emplace_back("off", Time::time()); }
    void Tick() { calls.emplace_back("tick", Time::time()); }
    void Start() { calls.emplace_back("start", Time::time()); }
};
const Registration<EventProbe> probeReg("AnimTestEventProbe", [](auto& t) {
    t.op("TurnOnAttackPoint", &EventProbe::TurnOnAttackPoint)
        .op("TurnOffAttackPoint", &EventProbe::TurnOffAttackPoint)
        .op("Tick", &EventProbe::Tick)
        .op("Start", &EventProbe::Start);
});

// A looping clip with events at 0 and 0.25 s; steps are binary fractions so times are exact.
constexpr const char* kTicker = R"({
  "name": "ticker",
  "parameters": {"go": "bool"},
  "entry": "loop",
  "states": {"loop": {"length": 1.0, "loop": true,
                      "events": [{"time": 0.25, "call": "Tick"}, {"time": 0.0, "call": "Start"}]}}
})";

class AnimatorComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        auto parsed = AnimatorController::parse(kTicker, "ticker.json");
        ASSERT_TRUE(parsed) << parsed.error;
        world.system<AnimatorSystem>().library().add("ticker", parsed.controller);
    }

    void steps(int n, double dt = 0.125) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    Animator* animal(const std::string& name, const std::string& controller = "animal") {
        SceneObject* o = world.createUnborn(name);
        auto* a = o->addComponent<Animator>();
        a->controller = controller;
        probe = o->addComponent<EventProbe>();
        world.enter(o);
        return a;
    }

    World world;
    EventProbe* probe = nullptr;
};

TEST_F(AnimatorComponentTest, ParametersDriveTransitionsThroughTheComponent) {
    Animator* a = animal("Lion");
    ASSERT_TRUE(a->hasController());
    EXPECT_EQ(a->stateName(), "idle");

    a->setBool("walk", true);
    EXPECT_TRUE(a->getBool("walk"));
    steps(1);
    EXPECT_TRUE(a->isInState("walk"));

    // The cached-index path reaches the same parameter.
    const int run = a->paramIndex("run");
    ASSERT_GE(run, 0);
    a->setBool(run, true);
    EXPECT_TRUE(a->getBool("run"));
    steps(1);
    EXPECT_EQ(a->stateName(), "run");

    a->setTrigger("Attack");
    EXPECT_TRUE(a->getBool("Attack"));  // pending
    steps(1);
    EXPECT_EQ(a->stateName(), "attack");
    EXPECT_FALSE(a->getBool("Attack"));  // used up by the transition
    steps(4);                            // 0.5 s of the 1.2 s clip
    EXPECT_NEAR(a->clipFraction(), 0.5f / 1.2f, 1e-5);
    steps(6);  // past the end: back to running, as "run" is still set
    EXPECT_EQ(a->stateName(), "run");

    // A trigger reset before the frame never fires.
    a->setTrigger("Attack");
    a->resetTrigger("Attack");
    steps(1);
    EXPECT_EQ(a->stateName(), "run");

    // Mistakes change nothing and are reported once.
    a->setBool("wlak", true);
    a->setBool("wlak", true);
    EXPECT_EQ(Log::count("warning: animator controller \"animal\": no parameter \"wlak\""), 1u);
}

TEST_F(AnimatorComponentTest, ClipEventsReachAnotherComponentOncePerLoopAtTheirTimes) {
    animal("Ticker", "ticker");
    steps(24);  // 3 s in steps of 1/8
    // An event fires in the step whose span [from, to) holds its clip time; Time::time() is
    // the end of that step.
    const std::vector<std::pair<std::string, double>> want = {{"start", 0.125}, {"tick", 0.375},  {"start", 1.125},
                                                              {"tick", 1.375},  {"start", 2.125}, {"tick", 2.375}};
    EXPECT_EQ(probe->calls, want);
}

TEST_F(AnimatorComponentTest, EventsReachDisabledComponentsAndTheDieClipTurnsTheAttackPointOff) {
    Animator* a = animal("Bear");
    a->setTrigger("Attack");
    steps(4);  // 0.375 s into the attack clip: before its 0.4 s event
    ASSERT_EQ(a->stateName(), "attack");
    EXPECT_TRUE(probe->calls.empty());
    steps(1);
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0].first, "on");

    // Killed mid-bite: the controller is off already, the die clip still reaches it.
    probe->setEnabled(false);
    a->setTrigger("Die");
    steps(1);
    EXPECT_EQ(a->stateName(), "die");
    steps(1);
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[1].first, "off");
    steps(20);  // the die clip does not loop: nothing more
    EXPECT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(a->stateName(), "die");
}

TEST_F(AnimatorComponentTest, FrozenWhileDisabledInactiveOrAtTimeScaleZeroYetSettable) {
    Animator* a = animal("Stag", "ticker");
    steps(3);
    const float t0 = a->normalizedTime();
    const size_t calls0 = probe->calls.size();

    struct Case {
        const char* what;
        std::function<void()> freeze, thaw;
    };
    const std::vector<Case> cases = {
        {"component disabled", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
        {"object inactive", [&] { a->object().setActive(false); }, [&] { a->object().setActive(true); }},
        {"time scale 0", [] { Time::setTimeScale(0.f); }, [] { Time::setTimeScale(1.f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float before = a->normalizedTime();
        c.freeze();
        steps(16);
        EXPECT_FLOAT_EQ(a->normalizedTime(), before);
        a->setBool("go", true);  // still settable
        EXPECT_TRUE(a->getBool("go"));
        a->setBool("go", false);
        c.thaw();
    }
    EXPECT_FLOAT_EQ(a->normalizedTime(), t0);
    EXPECT_EQ(probe->calls.size(), calls0);  // no event fired while frozen

    // A disabled animal's parameters take effect once it runs again.
    Animator* b = animal("Wolf");
    b->setEnabled(false);
    b->setBool("walk", true);
    steps(2);
    EXPECT_EQ(b->stateName(), "idle");
    b->setEnabled(true);
    steps(1);
    EXPECT_EQ(b->stateName(), "walk");
}

TEST_F(AnimatorComponentTest, MissingControllerLogsOneLineAndStaysInert) {
    Animator* a = animal("Herd/Cow", "no_such_controller");
    const auto lines = Log::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_controller.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Herd/Cow"), std::string::npos) << lines[0];
    EXPECT_FALSE(a->hasController());

    a->setBool("walk", true);
    a->setTrigger("Die");
    steps(5);
    EXPECT_FALSE(a->getBool("walk"));
    EXPECT_EQ(a->stateName(), "");
    EXPECT_EQ(Log::lines().size(), 1u);

    // Pointing it at a real controller brings it to life.
    a->setController("animal");
    a->setBool("walk", true);
    steps(1);
    EXPECT_EQ(a->stateName(), "walk");
}

TEST_F(AnimatorComponentTest, DestroyedAnimatorsLeaveTheSystem) {
    auto& system = world.system<AnimatorSystem>();
    Animator* a = animal("A");
    animal("B");
    EXPECT_EQ(system.animatorCount(), 2u);
    world.destroy(&a->object());
    steps(1);
    EXPECT_EQ(system.animatorCount(), 1u);
    steps(3);  // the survivor still runs
    EXPECT_GT(world.findByName("B")->getComponent<Animator>()->normalizedTime(), 0.f);
}

}  // namespace
}  // namespace engine
