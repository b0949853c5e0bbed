/*
 * Feeds JSON text to AnimatorController::parse and checks both outcomes: a controller whose tables
 * match the document, or a null controller with a message saying what is wrong. On success the
 * tests look up states and parameters by name to get indexes, then follow per-state lists of
 * indexes into one shared transitions array. On failure they compare the error text, mostly
 * through a table of document and message pairs that drives one parameterized test. Every test
 * parses its own text, so no state passes between them and they can run in any order.
 */
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// "walk" names both a parameter and a state here, and "Die" and "die" differ only in case, so the
// document also shows that the two kinds of name are looked up separately. Parameters appear in
// both their forms: a bare type string, or an object with a type and a default.
TEST(AnimatorController, ParsesStatesParametersAndTransitionsInFileOrder) {
    auto r = AnimatorController::parse(R"({
      "name": "beast",
      "parameters": {"walk": "bool", "Die": "trigger", "speed": {"type": "float", "default": 0.5},
                     "stage": {"type": "int", "default": -2}, "armed": {"type": "bool", "default": true}},
      "entry": "walk",
      "states": {
        "walk": {"length": 1.0, "loop": true, "speed": 2.0},
        "idle": {"length": 2.0},
        "attack": {"length": 1.2, "events": [{"time": 0.9, "call": "Off"}, {"time": 0.4, "call": "On"}]},
        "die": {"length": 1.0}
      },
      "transitions": [
        {"from": "any", "to": "die", "when": [["Die", "if"]], "canTransitionToSelf": false},
        {"from": ["idle", "walk"], "to": "attack", "when": [["speed", "greater", 1.5], ["stage", "equals", 3]]},
        {"from": "attack", "to": "idle", "exitTime": 1.0}
      ]
    })",
                                       "beast.json");
    // This has to stop the test, because the next line dereferences the controller, which is null
    // after a failed parse. Streaming the error puts the parser's own message in the test output.
    ASSERT_TRUE(r) << r.error;
    // The reference borrows from the result, so r must stay alive for as long as c is used.
    const auto& c = *r.controller;
    EXPECT_EQ(c.name(), "beast");
    EXPECT_EQ(c.source(), "beast.json");

    // Indexes follow the document: walk 0, Die 1, speed 2, stage 3, armed 4. A container sorted by
    // name would put armed ahead of walk and fail these two checks.
    EXPECT_EQ(c.paramIndex("walk"), 0);
    EXPECT_EQ(c.paramIndex("armed"), 4);
    EXPECT_EQ(c.paramIndex("Walk"), -1);  // names are exact
    EXPECT_EQ(c.parameters()[2].type, ParamType::Float);
    // The parameter's type decides which member holds the default: f for a float, i for an int. A
    // bool also uses i, so the default true of "armed" reads back as 1.
    EXPECT_FLOAT_EQ(c.parameters()[2].defaultValue.f, 0.5f);
    EXPECT_EQ(c.parameters()[3].defaultValue.i, -2);
    EXPECT_EQ(c.parameters()[4].defaultValue.i, 1);

    // States keep the file's order (not alphabetical); the entry names one of them.
    ASSERT_EQ(c.states().size(), 4u);
    EXPECT_EQ(c.states()[1].name, "idle");
    // The entry is kept as an index, and "walk" is 0 because it is listed first; in alphabetical
    // order it would be 3.
    EXPECT_EQ(c.entryState(), 0);
    // "idle" gives no "loop", so this pins the default: a clip plays once unless the file says
    // otherwise.
    EXPECT_FALSE(c.states()[1].loop);
    EXPECT_FLOAT_EQ(c.states()[0].speed, 2.0f);
    // Events are sorted by time whatever the file's order.
    ASSERT_EQ(c.states()[2].events.size(), 2u);
    EXPECT_EQ(c.states()[2].events[0].call, "On");

    // A transition from a list of states becomes one per state, in order.
    ASSERT_EQ(c.transitions().size(), 4u);
    // The three entries expand to four transitions: any to die is 0, idle to attack 1, walk to
    // attack 2, attack to idle 3. The one from "any" is stored once in its own list rather than
    // copied into each state's list, which is why walk has exactly one transition below.
    ASSERT_EQ(c.anyStateTransitions().size(), 1u);
    EXPECT_EQ(c.transitions()[c.anyStateTransitions()[0]].to, c.stateIndex("die"));
    ASSERT_EQ(c.transitionsFrom(c.stateIndex("walk")).size(), 1u);
    // Two lookups are needed: the inner one gives a position in the shared array (2 for walk), the
    // outer one gives the transition itself.
    const auto& toAttack = c.transitions()[c.transitionsFrom(c.stateIndex("walk"))[0]];
    EXPECT_EQ(toAttack.to, c.stateIndex("attack"));
    ASSERT_EQ(toAttack.conditions.size(), 2u);
    EXPECT_EQ(toAttack.conditions[0].mode, ConditionMode::Greater);
    EXPECT_FLOAT_EQ(toAttack.conditions[0].threshold, 1.5f);
    // An int condition keeps its threshold in a separate integer field, while the float condition
    // above uses threshold. Code that reads a condition must pick the field by the parameter's
    // type.
    EXPECT_EQ(toAttack.conditions[1].intThreshold, 3);
    const auto& exit = c.transitions()[c.transitionsFrom(c.stateIndex("attack"))[0]];
    EXPECT_TRUE(exit.hasExitTime);
    // An empty condition list is valid only because this transition has an exit time; the error
    // table below rejects one that has neither.
    EXPECT_TRUE(exit.conditions.empty());
    EXPECT_TRUE(c.transitionsFrom(c.stateIndex("die")).empty());
    // With four states the valid indexes are 0 to 3. An index past the end must give an empty
    // list, not a read out of bounds.
    EXPECT_TRUE(c.transitionsFrom(99).empty());
}

// This is also the smallest accepted document: "parameters" and "transitions" may be left out, and
// a whole number is accepted as a length.
TEST(AnimatorController, NameDefaultsToTheSource) {
    auto r = AnimatorController::parse(R"({"entry": "a", "states": {"a": {"length": 1}}})", "plain.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.controller->name(), "plain.json");
}

// Both pointers refer to string literals, which live for the whole run, so rows can be copied
// freely into the test generator.
struct BadController {
    const char* json;
    const char* error;  // the whole message, source first
};

class AnimatorControllerErrors : public testing::TestWithParam<BadController> {};

// Every problem names the file, the element (state name or transition index) and the field.
TEST_P(AnimatorControllerErrors, NameTheFileTheElementAndTheField) {
    auto r = AnimatorController::parse(GetParam().json, "bad.json");
    EXPECT_FALSE(r);
    // A failed parse must not hand out a half-built controller.
    EXPECT_EQ(r.controller, nullptr);
    // The full text is compared, so rewording a parser message means updating its row in the
    // table.
    EXPECT_EQ(r.error, GetParam().error);
}

// These are macros because the rows join them with neighbouring literals at compile time, which
// works only with literals. Neither has outer braces, so each row adds its own. "idle" loops and
// "attack" does not, and the exit time row depends on that: 2.0 can never be reached from
// "attack", whose clip ends at 1.
#define STATES R"("entry": "idle", "states": {"idle": {"length": 1, "loop": true}, "attack": {"length": 1.2}})"
// One parameter of each type, so the rows can pair a mode with a type it does not fit.
#define PARAMS R"("parameters": {"walk": "bool", "Die": "trigger", "speed": "float", "stage": "int"})"

// Each row becomes its own test. The order of checks matters where a document has two faults: the
// "lenght" row also lacks "length", yet the unknown field is what gets reported. Indexes in
// messages count from 0, so the second transition is transitions[1]. An event at 1.0 in a looping
// clip of length 1 is refused because that moment is already time 0 of the next loop, while a clip
// that does not loop includes its end.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorControllerErrors,
    testing::Values(
        BadController{R"([1, 2])", "bad.json: the controller must be a JSON object"},
        BadController{R"({"entry": "idle", "states": {"idle": {"length": 1}}, "extra": 1})",
                      "bad.json: \"extra\": unknown field"},
        BadController{R"({"entry": "idle"})", "bad.json: \"states\": missing"},
        BadController{R"({"entry": "idle", "states": {}})",
                      "bad.json: \"states\": must be a non-empty object of name: state"},
        BadController{R"({"states": {"idle": {"length": 1}}})", "bad.json: \"entry\": missing"},
        BadController{R"({"entry": "run", "states": {"idle": {"length": 1}}})",
                      "bad.json: \"entry\": unknown state \"run\""},
        BadController{R"({"entry": "idle", "states": {"idle": {"lenght": 1}}})",
                      "bad.json: state \"idle\": \"lenght\": unknown field"},
        BadController{R"({"entry": "idle", "states": {"idle": {"loop": true}}})",
                      "bad.json: state \"idle\": \"length\": missing"},
        BadController{R"({"entry": "idle", "states": {"idle": {"length": 0}}})",
                      "bad.json: state \"idle\": \"length\": must be a number of seconds above 0, got 0"},
        BadController{R"({"entry": "idle", "states": {"idle": {"length": "1"}}})",
                      "bad.json: state \"idle\": \"length\": must be a number of seconds above 0, got \"1\""},
        BadController{R"({"entry": "idle", "states": {"idle": {"length": 1, "speed": -1}}})",
                      "bad.json: state \"idle\": \"speed\": must be a number of 0 or more, got -1"},
        BadController{R"({"entry": "idle", "states": {"idle": {"length": 1, "loop": 1}}})",
                      "bad.json: state \"idle\": \"loop\": must be true or false, got 1"},
        BadController{R"({"entry": "any", "states": {"any": {"length": 1}}})",
                      "bad.json: state \"any\": \"any\" is reserved for any-state transitions"},
        BadController{
            R"({"entry": "a", "states": {"a": {"length": 1.2, "events": [{"time": 0.4, "call": "On"}, {"time": 1.5, "call": "Off"}]}}})",
            "bad.json: state \"a\": events[1]: \"time\": 1.5 is outside the clip (0 to 1.2 s)"},
        BadController{
            R"({"entry": "a", "states": {"a": {"length": 1, "loop": true, "events": [{"time": 1.0, "call": "On"}]}}})",
            "bad.json: state \"a\": events[0]: \"time\": 1.0 is outside the clip (0 to 1 s, end excluded in a looping clip)"},
        BadController{R"({"entry": "a", "states": {"a": {"length": 1, "events": [{"time": 0.5}]}}})",
                      "bad.json: state \"a\": events[0]: \"call\": missing"},
        BadController{R"({"entry": "a", "states": {"a": {"length": 1, "events": [{"time": 0.5, "call": ""}]}}})",
                      "bad.json: state \"a\": events[0]: \"call\": must be the name of an operation"},
        BadController{R"({"parameters": {"x": "double"}, "entry": "a", "states": {"a": {"length": 1}}})",
                      "bad.json: parameter \"x\": \"type\": unknown type \"double\" (bool, trigger, float or int)"},
        BadController{
            R"({"parameters": {"x": {"type": "trigger", "default": true}}, "entry": "a", "states": {"a": {"length": 1}}})",
            "bad.json: parameter \"x\": \"default\": a trigger has no default: it starts unset"},
        BadController{
            R"({"parameters": {"x": {"type": "int", "default": 1.5}}, "entry": "a", "states": {"a": {"length": 1}}})",
            "bad.json: parameter \"x\": \"default\": must be a 32-bit whole number, got 1.5"},
        BadController{"{" PARAMS ", " STATES
                      R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["walk", "if"]]},
                      {"from": "idle", "to": "jmup", "when": [["walk", "if"]]}]})",
                      "bad.json: transitions[1]: \"to\": unknown state \"jmup\""},
        BadController{"{" PARAMS ", " STATES
                      R"(, "transitions": [{"from": ["idle", "dead"], "to": "attack", "when": [["walk", "if"]]}]})",
                      "bad.json: transitions[0]: \"from\"[1]: unknown state \"dead\""},
        BadController{"{" PARAMS ", " STATES R"(, "transitions": [{"to": "attack", "when": [["walk", "if"]]}]})",
                      "bad.json: transitions[0]: \"from\": missing"},
        BadController{"{" PARAMS ", " STATES
                      R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["wlak", "if"]]}]})",
                      "bad.json: transitions[0]: \"when\"[0]: unknown parameter \"wlak\""},
        BadController{
            "{" PARAMS ", " STATES R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["walk", "is"]]}]})",
            "bad.json: transitions[0]: \"when\"[0]: unknown mode \"is\" (if, ifnot, greater, less, equals, notequals)"},
        BadController{
            "{" PARAMS ", " STATES R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["speed", "if"]]}]})",
            "bad.json: transitions[0]: \"when\"[0]: mode \"if\" does not fit float parameter \"speed\" (use greater or less)"},
        BadController{
            "{" PARAMS ", " STATES
            R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["speed", "equals", 1]]}]})",
            "bad.json: transitions[0]: \"when\"[0]: mode \"equals\" does not fit float parameter \"speed\" (use greater or less)"},
        BadController{
            "{" PARAMS ", " STATES
            R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["Die", "greater", 0]]}]})",
            "bad.json: transitions[0]: \"when\"[0]: mode \"greater\" does not fit trigger parameter \"Die\" (use if or ifnot)"},
        BadController{"{" PARAMS ", " STATES
                      R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["speed", "greater"]]}]})",
                      "bad.json: transitions[0]: \"when\"[0]: mode \"greater\" needs a threshold"},
        BadController{"{" PARAMS ", " STATES
                      R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["walk", "if", 1]]}]})",
                      "bad.json: transitions[0]: \"when\"[0]: mode \"if\" takes no threshold"},
        BadController{
            "{" PARAMS ", " STATES
            R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["stage", "equals", 2.5]]}]})",
            "bad.json: transitions[0]: \"when\"[0]: the threshold of int parameter \"stage\" must be a whole number, got 2.5"},
        BadController{"{" PARAMS ", " STATES R"(, "transitions": [{"from": "idle", "to": "attack", "when": "walk"}]})",
                      "bad.json: transitions[0]: \"when\": must be a non-empty array of [parameter, mode, threshold]"},
        BadController{
            "{" PARAMS ", " STATES R"(, "transitions": [{"from": "idle", "to": "attack"}]})",
            "bad.json: transitions[0]: needs conditions (\"when\") or an \"exitTime\"; without either it would fire every frame"},
        BadController{"{" PARAMS ", " STATES R"(, "transitions": [{"from": "attack", "to": "idle", "exitTime": 2.0}]})",
                      "bad.json: transitions[0]: \"exitTime\": 2 is never reached: state \"attack\" does not loop"},
        BadController{"{" PARAMS ", " STATES R"(, "transitions": [{"from": "attack", "to": "idle", "exitTime": -1}]})",
                      "bad.json: transitions[0]: \"exitTime\": must be a normalized time of 0 or more, got -1"},
        BadController{
            "{" PARAMS ", " STATES
            R"(, "transitions": [{"from": "idle", "to": "idle", "when": [["walk", "if"]], "canTransitionToSelf": true}]})",
            "bad.json: transitions[0]: \"canTransitionToSelf\": applies only to transitions from \"any\""},
        BadController{"{" PARAMS ", " STATES
                      R"(, "transitions": [{"from": "idle", "to": "attack", "when": [["walk", "if"]], "blend": 0.2}]})",
                      "bad.json: transitions[0]: \"blend\": unknown field"}));

#undef STATES
#undef PARAMS

TEST(AnimatorController, ReportsJsonSyntaxAndMissingFiles) {
    auto r = AnimatorController::parse(R"({"entry": "idle", )", "broken.json");
    EXPECT_FALSE(r);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text after the prefix is left unchecked.
    EXPECT_EQ(r.error.rfind("broken.json: not valid JSON: ", 0), 0u) << r.error;

    // A number out of range used to escape as an exception and quit the game; deep nesting overflowed
    // the stack.
    for (const std::string& text : {std::string(R"({"entry": "idle", "clips": {"idle": {"length": 1e999}}})"),
                                    std::string(30000, '[') + std::string(30000, ']')}) {
        // 1e999 is beyond the largest double, about 1.8e308. The brackets are balanced, so only
        // their depth of 30000 is unusual. Both must come back as an ordinary failed result.
        auto bad = AnimatorController::parse(text, "animal.json");
        EXPECT_FALSE(bad);
        // Only the source prefix is required, so the parser is free to choose its reason for
        // refusing.
        EXPECT_EQ(bad.error.rfind("animal.json: ", 0), 0u) << bad.error;
    }

    // loadFile uses the path as the source name, so the message starts with the full path. A file
    // that cannot be opened is reported through the result, just like a parse error.
    auto f = AnimatorController::loadFile("/nonexistent/anim/x.json");
    EXPECT_FALSE(f);
    EXPECT_EQ(f.error, "/nonexistent/anim/x.json: cannot open the animator controller file");
}

}  // namespace
}  // namespace engine
