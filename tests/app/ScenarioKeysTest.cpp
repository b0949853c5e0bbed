// Scenarios whose keys are wrong fail the step and name the key; well-formed ones still run.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"

namespace {

// Runs a table of JSON scenarios through the scenario runner and compares the error text that
// comes back with the text each row expects. A row's scenario goes to runScenario, which turns the
// runner's result into one string where empty means a pass. The test body then either demands that
// empty string or looks for the row's fragment in it. Each row gets a session of its own, so a
// pref one row writes to its store is not there for the next.
struct Case {
    const char* name;
    const char* scenario;
    // Must point to a string, never null, because the test reads its first character to choose the
    // check.
    const char* error;  // a part of the message; empty when the scenario passes
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Runs `text` on a store in memory, as `hunt script` does; the error, empty when it passed.
std::string runScenario(const std::string& text) {
    app::Options options;
    options.command = "script";
    options.headless = true;
    app::GameSession session(options, app::GameSession::Store::Memory);
    // Declared after the session it works on, so it is destroyed before it.
    app::ScenarioRunner runner(session);
    std::string error;
    // Malformed JSON makes parse throw, so a syntax slip in a row ends its test with an exception
    // instead of an error string.
    const bool ok = runner.run(nlohmann::json::parse(text), error);
    // The placeholder keeps a failure that left no message from being taken for a pass.
    return ok ? "" : error.empty() ? "(failed without a message)" : error;
}

class ScenarioKeys : public ::testing::TestWithParam<Case> {
protected:
    // Runs before each row's body, so the echo is already off when the session is built.
    void SetUp() override { engine::Log::setEcho(false); }
};

TEST_P(ScenarioKeys, FailOnTheStepThatHoldsThem) {
    const Case& c = GetParam();
    const std::string error = runScenario(c.scenario);
    // The empty case needs its own branch: find("") matches at 0 in any string, so a row meant to
    // pass would accept every error.
    if (*c.error == '\0') {
        EXPECT_EQ(error, "") << c.scenario;
    } else {
        // A scenario that wrongly passes is caught here too, as a non-empty fragment is not found
        // in an empty error.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.scenario << "\n  gave: " << error;
    }
}

// Expected texts quote a step as the parsed JSON prints it, with keys sorted and steps counted
// from 1: "misspelled_equals" writes "pref" first, yet its message shows "equls" first, at step 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioKeys,
    ::testing::Values(
        // Misspelled and extra keys once passed without checking anything.
        Case{"misspelled_equals", R"({"steps": [{"frames": 1}, {"expect": {"pref": "score", "equls": 999}}]})",
             R"(step 2 {"expect":{"equls":999,"pref":"score"}}: unknown key "equls" in a "pref" expectation)"},
        Case{"equal_for_equals", R"({"steps": [{"expect": {"pref": "score", "equal": 999}}]})",
             R"(unknown key "equal")"},
        Case{"maxx_for_max", R"({"steps": [{"expect": {"pref": "score", "maxx": 5}}]})", R"(unknown key "maxx")"},
        Case{"count_beside_tagged", R"({"steps": [{"expect": {"tagged": "Player", "count": 1}}]})",
             R"(unknown key "count" in a "tagged")"},
        Case{"two_expectations", R"({"steps": [{"expect": {"scene": "MainMenu", "log": "x"}}]})",
             R"(names both "log" and "scene")"},
        Case{"two_steps", R"({"steps": [{"frames": 2, "expect": {"scene": "MainMenu"}}]})",
             R"(names both "frames" and "expect")"},
        Case{"key_of_no_step", R"({"steps": [{"press": "Canvas/Play", "steps": 3}]})",
             R"(unknown key "steps" in a "press" step (it takes no other key))"},
        Case{"misspelled_timeout", R"({"steps": [{"until": {"scene": "", "timout": 2}}]})",
             R"(unknown key "timout" in a "scene" expectation)"},
        Case{"unknown_step", R"({"steps": [{"jump": 3}]})", R"(step 1 {"jump":3}: unknown step "jump")"},
        Case{"misspelled_kind", R"({"steps": [{"expect": {"prf": "score", "equals": 1}}]})",
             R"(unknown expectation "equals", "prf")"},
        Case{"unknown_top_key", R"({"step": [], "steps": []})", R"(unknown key "step" in a scenario)"},
        // Missing, doubled and mistyped keys.
        Case{"drag_without_to", R"({"steps": [{"drag": "Canvas/Fire"}]})", R"(a "drag" step needs "to")"},
        Case{"near_without_to", R"({"steps": [{"expect": {"near": "Player"}}]})", R"(a "near" expectation needs "to")"},
        Case{"both_timeouts", R"({"steps": [{"until": {"scene": ""}, "timeout": 1, "real_timeout": 1}]})", "not both"},
        Case{"frames_as_text", R"({"steps": [{"frames": "2"}]})", R"("frames" takes a whole number from 0, not "2")"},
        Case{"negative_count", R"({"steps": [{"expect": {"log": "x", "count": -1}}]})",
             R"("count" takes a whole number from 0)"},
        Case{"min_as_text", R"({"steps": [{"expect": {"pref": "score", "min": "1"}}]})", R"("min" takes a number)"},
        Case{"absent_with_equals", R"({"steps": [{"expect": {"pref": "score", "absent": true, "equals": 0}}]})",
             R"("absent" takes no "equals")"},
        Case{"unknown_pref_type", R"({"steps": [{"expect": {"pref": "score", "type": "integer"}}]})",
             R"("type" is int, float or text)"},
        Case{"negative_seed", R"({"seed": -1, "steps": []})", R"("seed" takes a whole number from 0)"},
        // Well-formed ones, with every kind of further key, run as before.
        Case{"every_further_key", R"({"prefs": {"score": 5, "name": "x"}, "steps": [
                {"frames": 1},
                {"expect": {"pref": "score", "type": "int", "equals": 5, "min": 1, "max": 9}},
                {"expect": {"pref": "missing", "absent": true}},
                {"expect": {"tagged": "Player", "equals": 0}},
                {"expect": {"log": "never written", "count": 0}},
                {"until": {"timeScale": 1}, "timeout": 0.5},
                {"set_pref": {"score": 6}},
                {"expect": {"pref": "score", "equals": 6}}]})",
             ""},
        Case{"failed_expectation", R"({"steps": [{"expect": {"pref": "score", "equals": 999}}]})",
             "expectation failed: pref score is absent"}));

}  // namespace
