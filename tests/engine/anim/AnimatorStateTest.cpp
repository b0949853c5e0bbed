#include "engine/anim/AnimatorState.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Steps are binary fractions (0.125 s) wherever exact boundaries matter.
constexpr const char* kBeast = R"({
  "name": "beast",
  "parameters": {"walk": "bool", "Attack": "trigger", "Die": "trigger", "speed": "float", "stage": "int",
                 "armed": {"type": "bool", "default": true}},
  "entry": "idle",
  "states": {
    "idle": {"length": 1.0, "loop": true},
    "walk": {"length": 1.0, "loop": true},
    "fast": {"length": 0.5, "loop": true, "speed": 2.0},
    "staged": {"length": 1.0, "loop": true},
    "attack": {"length": 1.25, "events": [{"time": 0.4, "call": "On"}, {"time": 0.9, "call": "Off"},
                                          {"time": 1.25, "call": "End"}]},
    "steps": {"length": 1.0, "loop": true, "events": [{"time": 0.25, "call": "Quarter"}, {"time": 0.0, "call": "Start"}]},
    "die": {"length": 1.0}
  },
  "transitions": [
    {"from": "any", "to": "die", "when": [["Die", "if"]]},
    {"from": "idle", "to": "attack", "when": [["Attack", "if"]]},
    {"from": "attack", "to": "idle", "exitTime": 1.0},
    {"from": "idle", "to": "walk", "when": [["walk", "if"]]},
    {"from": "walk", "to": "idle", "when": [["walk", "ifnot"]]},
    {"from": "idle", "to": "fast", "when": [["speed", "greater", 2.5]]},
    {"from": "fast", "to": "idle", "when": [["speed", "less", 1.0]]},
    {"from": "idle", "to": "staged", "when": [["stage", "equals", 3]]},
    {"from": "staged", "to": "idle", "when": [["stage", "notequals", 3]]}
  ]
})";

std::shared_ptr<const AnimatorController> beast() {
    static auto c = [] {
        auto r = AnimatorController::parse(kBeast, "beast.json");
        EXPECT_TRUE(r) << r.error;
        return r.controller;
    }();
    return c;
}

class AnimatorStateTest : public testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    // Runs `steps` updates of `dt` and returns every event called, in order.
    std::vector<std::string> run(AnimatorState& a, float dt, int steps) {
        std::vector<std::string> calls;
        for (int i = 0; i < steps; ++i) a.update(dt, [&](std::string_view call) { calls.emplace_back(call); });
        return calls;
    }

    AnimatorState a{beast()};
};

TEST_F(AnimatorStateTest, StartsInTheEntryStateWithDefaults) {
    EXPECT_EQ(a.stateName(), "idle");
    EXPECT_FALSE(a.getBool("walk"));
    EXPECT_TRUE(a.getBool("armed"));
    EXPECT_FALSE(a.getBool("Attack"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    EXPECT_TRUE(a.enabled());
}

struct ParamCase {
    const char* name;
    std::function<void(AnimatorState&)> set;
    const char* state;  // after one update
    std::function<void(AnimatorState&)> undo;
    const char* back;  // after one more update
};

// Each parameter type drives its transitions, and the opposite condition leads back.
TEST_F(AnimatorStateTest, TransitionsFollowBoolFloatAndIntConditions) {
    const ParamCase cases[] = {
        {"bool", [](AnimatorState& s) { s.setBool("walk", true); }, "walk",
         [](AnimatorState& s) { s.setBool("walk", false); }, "idle"},
        {"float above", [](AnimatorState& s) { s.setFloat("speed", 3.0f); }, "fast",
         [](AnimatorState& s) { s.setFloat("speed", 0.5f); }, "idle"},
        {"float at the threshold is not above", [](AnimatorState& s) { s.setFloat("speed", 2.5f); }, "idle",
         [](AnimatorState&) {}, "idle"},
        {"float between the thresholds stays", [](AnimatorState& s) { s.setFloat("speed", 3.0f); }, "fast",
         [](AnimatorState& s) { s.setFloat("speed", 1.0f); }, "fast"},
        {"int equals", [](AnimatorState& s) { s.setInt("stage", 3); }, "staged",
         [](AnimatorState& s) { s.setInt("stage", 4); }, "idle"},
        {"int other value", [](AnimatorState& s) { s.setInt("stage", 2); }, "idle", [](AnimatorState&) {}, "idle"},
        {"by index", [](AnimatorState& s) { s.setBool(s.controller().paramIndex("walk"), true); }, "walk",
         [](AnimatorState& s) { s.setBool(s.controller().paramIndex("walk"), false); }, "idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatorState s(beast());
        // Quiet frames first, and values written again unchanged: the animator has settled when
        // the change comes, and must still see it.
        run(s, 0.125f, 4);
        s.setBool("walk", false);
        s.setFloat("speed", 0.0f);
        run(s, 0.125f, 2);
        ASSERT_EQ(s.stateName(), "idle");
        c.set(s);
        s.update(0.125f);
        EXPECT_EQ(s.stateName(), c.state);
        c.undo(s);
        s.update(0.125f);
        EXPECT_EQ(s.stateName(), c.back);
    }
}

TEST_F(AnimatorStateTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    a.setTrigger("Attack");
    EXPECT_TRUE(a.getBool("Attack"));
    a.update(0.125f);
    EXPECT_EQ(a.stateName(), "attack");
    EXPECT_FALSE(a.getBool("Attack"));

    // Back in idle after the clip, it does not attack again: the trigger was used once.
    run(a, 0.125f, 10);
    EXPECT_EQ(a.stateName(), "idle");
    run(a, 0.125f, 4);
    EXPECT_EQ(a.stateName(), "idle");
}

TEST_F(AnimatorStateTest, ASettledAnimatorStillLeavesAStateItWasPlacedIn) {
    run(a, 0.125f, 4);  // settled in idle
    // Placed in walk with walk false: walk's way back to idle holds at once.
    ASSERT_TRUE(a.play("walk"));
    a.update(0.125f);
    EXPECT_EQ(a.stateName(), "idle");
    run(a, 0.125f, 4);
    a.setTrigger("Attack");
    a.update(0.125f);
    EXPECT_EQ(a.stateName(), "attack");
    run(a, 0.125f, 10);  // attack leaves by its exit time, with nothing else changing
    EXPECT_EQ(a.stateName(), "idle");
}

TEST_F(AnimatorStateTest, ATriggerStaysPendingUntilATransitionUsesIt) {
    a.setBool("walk", true);
    a.update(0.125f);
    ASSERT_EQ(a.stateName(), "walk");
    a.setTrigger("Attack");  // walk has no transition on it
    run(a, 0.125f, 3);
    EXPECT_EQ(a.stateName(), "walk");
    EXPECT_TRUE(a.getBool("Attack"));

    a.setBool("walk", false);
    a.update(0.125f);
    EXPECT_EQ(a.stateName(), "idle");  // at most one transition per update
    a.update(0.125f);
    EXPECT_EQ(a.stateName(), "attack");

    a.setTrigger("Attack");
    a.resetTrigger("Attack");
    EXPECT_FALSE(a.getBool("Attack"));
}

TEST_F(AnimatorStateTest, DieComesFromAnyStateFirstAndHasNoWayOut) {
    for (const char* from : {"idle", "walk", "attack", "steps"}) {
        SCOPED_TRACE(from);
        AnimatorState s(beast());
        ASSERT_TRUE(s.play(from));
        s.setTrigger("Attack");  // would win in idle if the state's own transitions came first
        s.setBool("walk", true);
        s.setTrigger("Die");
        s.update(0.125f);
        EXPECT_EQ(s.stateName(), "die");
        EXPECT_FALSE(s.getBool("Die"));

        // Die again does not restart it (no transition to itself), and nothing leads out.
        const auto changes = s.stateChanges();
        s.setTrigger("Die");
        s.setBool("walk", false);
        s.setFloat("speed", 10.0f);
        run(s, 0.5f, 8);
        EXPECT_EQ(s.stateName(), "die");
        EXPECT_EQ(s.stateChanges(), changes);
        EXPECT_FLOAT_EQ(s.normalizedTime(), 1.0f);
        EXPECT_TRUE(s.getBool("Die"));  // unused, so still pending
    }
}

TEST_F(AnimatorStateTest, ExitTimeTransitionWaitsForTheEndOfTheClip) {
    a.play("attack");
    run(a, 0.125f, 9);  // 1.125 of 1.25 s
    EXPECT_EQ(a.stateName(), "attack");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.9f);
    a.update(0.125f);
    EXPECT_EQ(a.stateName(), "idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
}

TEST_F(AnimatorStateTest, ClipEventsFireOnceAtTheirTimes) {
    a.play("attack");
    std::vector<std::pair<int, std::string>> calls;  // step index, call
    for (int i = 0; i < 12; ++i) a.update(0.125f, [&](std::string_view c) { calls.emplace_back(i, std::string(c)); });
    // 0.4 lies in step [0.375, 0.5), 0.9 in [0.875, 1.0); the event at the very end fires as the clip ends.
    const std::vector<std::pair<int, std::string>> want = {{3, "On"}, {7, "Off"}, {9, "End"}};
    EXPECT_EQ(calls, want);
}

TEST_F(AnimatorStateTest, OneBigStepFiresEveryEventOfANonLoopingClipOnce) {
    a.play("attack");
    std::vector<std::string> calls = run(a, 5.0f, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"On", "Off", "End"}));
    EXPECT_EQ(a.stateName(), "idle");  // and the exit-time transition follows in the same update
}

// A looping clip fires each event once per loop, the one at time 0 at the start of every loop,
// and the same sequence comes out whatever the step size.
TEST_F(AnimatorStateTest, LoopingClipEventsFireOncePerLoopForAnyStepSize) {
    const std::vector<std::string> want = {"Start", "Quarter", "Start", "Quarter",
                                           "Start", "Quarter", "Start", "Quarter"};
    struct Step {
        float dt;
        int steps;  // 3.5 s in all
    };
    for (Step s : {Step{1.0f / 60.0f, 210}, Step{0.1f, 35}, Step{0.125f, 28}, Step{0.35f, 10}, Step{0.7f, 5},
                   Step{1.75f, 2}, Step{3.5f, 1}}) {
        SCOPED_TRACE(s.dt);
        AnimatorState st(beast());
        st.play("steps");
        EXPECT_EQ(run(st, s.dt, s.steps), want);
        EXPECT_EQ(st.loopCount(), 3u);
        EXPECT_NEAR(st.clipFraction(), 0.5f, 1e-4f);
        EXPECT_NEAR(st.normalizedTime(), 3.5f, 1e-4f);
    }
}

TEST_F(AnimatorStateTest, AStepEndingExactlyOnALoopBoundaryLeavesTheStartEventToTheNextStep) {
    a.play("steps");
    EXPECT_EQ(run(a, 1.0f, 1), (std::vector<std::string>{"Start", "Quarter"}));
    EXPECT_EQ(a.loopCount(), 1u);
    EXPECT_FLOAT_EQ(a.clipFraction(), 0.0f);
    EXPECT_EQ(run(a, 0.125f, 1), (std::vector<std::string>{"Start"}));
    EXPECT_TRUE(run(a, 0.0f, 3).empty());  // no time, no events
}

TEST_F(AnimatorStateTest, APlayFromTheSinkStopsTheRestOfTheStep) {
    a.play("steps");
    std::vector<std::string> calls;
    a.update(3.5f, [&](std::string_view c) {
        calls.emplace_back(c);
        if (c == "Quarter") a.play("idle");
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"Start", "Quarter"}));
    EXPECT_EQ(a.stateName(), "idle");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
}

TEST_F(AnimatorStateTest, DisabledFreezesStateAndTimeButKeepsParameters) {
    a.play("steps");
    run(a, 0.125f, 3);
    a.setEnabled(false);
    a.setTrigger("Die");
    a.setBool("walk", true);
    EXPECT_TRUE(run(a, 0.5f, 10).empty());
    EXPECT_EQ(a.stateName(), "steps");
    EXPECT_FLOAT_EQ(a.clipTime(), 0.375f);
    EXPECT_TRUE(a.getBool("Die"));
    EXPECT_TRUE(a.getBool("walk"));

    // Enabled again, it goes on from where it stood, and the pending trigger acts.
    a.setEnabled(true);
    EXPECT_EQ(run(a, 0.125f, 1), std::vector<std::string>{});
    EXPECT_EQ(a.stateName(), "die");
}

TEST_F(AnimatorStateTest, NormalizedTimeCountsLoopsAndFollowsSpeed) {
    a.setFloat("speed", 1.5f);  // keeps it in "fast"
    a.play("fast");             // 0.5 s clip at double speed: one loop per 0.25 s
    run(a, 0.125f, 5);
    EXPECT_EQ(a.loopCount(), 2u);
    EXPECT_FLOAT_EQ(a.clipFraction(), 0.5f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.5f);
    EXPECT_FLOAT_EQ(a.clipTime(), 0.25f);

    a.play("die");  // does not loop: stops at 1
    run(a, 0.75f, 2);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(a.clipFraction(), 1.0f);
    EXPECT_EQ(a.loopCount(), 0u);
}

TEST_F(AnimatorStateTest, BadClockValuesCountAsNoTime) {
    a.play("steps");
    for (float dt : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_TRUE(run(a, dt, 1).empty()) << dt;
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
}

TEST_F(AnimatorStateTest, UnknownNamesAndWrongTypesLogOncePerControllerAndChangeNothing) {
    std::vector<AnimatorState> herd(50, AnimatorState(beast()));
    for (auto& s : herd) {
        s.setBool("wlak", true);
        s.setTrigger("walk");  // a bool, not a trigger
        s.setFloat("stage", 1.0f);
        EXPECT_FALSE(s.play("jump"));
        EXPECT_FALSE(s.getBool("wlak"));
        s.update(0.125f);
        EXPECT_EQ(s.stateName(), "idle");
    }
    EXPECT_EQ(Log::count("warning: animator controller \"beast\": no parameter \"wlak\""), 1u);
    EXPECT_EQ(
        Log::count("warning: animator controller \"beast\": parameter \"walk\" is a bool, not a trigger (setTrigger)"),
        1u);
    EXPECT_EQ(
        Log::count("warning: animator controller \"beast\": parameter \"stage\" is an int, not a float (setFloat)"),
        1u);
    EXPECT_EQ(Log::count("warning: animator controller \"beast\": no state \"jump\""), 1u);
    EXPECT_EQ(Log::count("warning: animator controller \"beast\": no parameter at index 99"), 0u);
    herd[0].setInt(99, 1);
    EXPECT_EQ(Log::count("warning: animator controller \"beast\": no parameter at index 99"), 1u);
    EXPECT_EQ(Log::lines().size(), 5u);
}

TEST_F(AnimatorStateTest, ResetRestoresDefaultsAndTheEntryState) {
    a.setBool("armed", false);
    a.setTrigger("Attack");
    a.update(0.125f);
    ASSERT_EQ(a.stateName(), "attack");
    a.reset();
    EXPECT_EQ(a.stateName(), "idle");
    EXPECT_TRUE(a.getBool("armed"));
    EXPECT_FALSE(a.getBool("Attack"));
}

// Past the first few, parameters are kept apart from the state: every one still holds its own
// value, takes part in transitions and comes back to its default on reset.
TEST_F(AnimatorStateTest, ManyParametersEachKeepTheirValue) {
    std::string params, conditions;
    for (int i = 0; i < 12; ++i) {
        params += (i ? ", " : "") + std::string("\"p") + std::to_string(i) +
                  "\": {\"type\": \"int\", \"default\": " + std::to_string(100 + i) + "}";
    }
    const std::string json =
        R"({"name": "many", "parameters": {)" + params +
        R"(}, "entry": "a", "states": {"a": {"length": 1.0, "loop": true}, "b": {"length": 1.0, "loop": true}},
                             "transitions": [{"from": "a", "to": "b", "when": [["p11", "equals", 7]]}]})";
    auto r = AnimatorController::parse(json, "many.json");
    ASSERT_TRUE(r) << r.error;
    AnimatorState many(r.controller);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(many.getInt("p" + std::to_string(i)), 100 + i);
    for (int i = 0; i < 12; ++i) many.setInt(i, i * i);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(many.getInt(i), i * i) << i;
    many.setInt("p11", 7);
    many.update(0.125f);
    EXPECT_EQ(many.stateName(), "b");
    many.reset();
    EXPECT_EQ(many.getInt("p9"), 109);
    EXPECT_EQ(many.stateName(), "a");
}

TEST_F(AnimatorStateTest, WithoutAControllerNothingCrashes) {
    AnimatorState none(nullptr);
    none.setBool("walk", true);
    none.update(1.0f, [](std::string_view) { ADD_FAILURE() << "no events without a controller"; });
    EXPECT_EQ(none.stateIndex(), -1);
    EXPECT_EQ(none.stateName(), "");
    EXPECT_FALSE(none.play("idle"));
    EXPECT_FLOAT_EQ(none.normalizedTime(), 0.0f);
    EXPECT_TRUE(Log::contains("warning: animator controller \"(none)\": no parameter \"walk\""));
}

}  // namespace
}  // namespace engine
