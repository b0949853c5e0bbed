/*
 * Prepares a session from a scenario's top-level keys, runs the steps in order and stops at the
 * first that throws. scenarioTiming() comes first, before the session exists, because seed and
 * frame rate are options the session is made with. ScenarioRunner::run() then applies the other
 * keys, checks the report's names and hands each step to the table entry that matches it. Errors
 * travel as exceptions up to run(), which turns them into its `error` text and a false result.
 */
#include "app/ScenarioRunner.h"

#include <fmt/format.h>

#include "app/Report.h"
#include "app/ScenarioSteps.h"
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"

namespace app {
using nlohmann::json;

namespace {

// Keeps an error line short: a dump over 120 characters is cut to 117 and three dots, which makes
// 120 again.
std::string brief(const json& j) {
    std::string s = j.dump();
    return s.size() > 120 ? s.substr(0, 117) + "..." : s;
}

}  // namespace

const std::vector<Key>& scenarioKeys() {
    using K = KeyType;
    static const std::vector<Key> keys = {
        {"steps", K::List, "the steps, run in order", true},
        {"description", K::Text, "what the scenario shows (not read)"},
        {"prefs", K::Object,
         "preferences stored before the first step, each typed by its JSON value: a whole number is an int, a "
         "number with a fraction a float, a string text"},
        {"online", K::Bool, "whether the internet is reachable"},
        {"clock", K::Text, "the clock's local date-time, like 2026-12-24T10:00:00"},
        {"remote_config", K::Object,
         "replaces the remote configuration for the run (each key's value as a fetched document holds it; no network)"},
        {"ads", K::Object,
         "the test adverts: `fill` (true, false or 0 to 1), `latency`, `length`, `rewarded_length`, `close_delay` "
         "(seconds), `close_early`, `fail_show` (true or a list of kinds); without it no advert fills"},
        {"seed", K::Count, "the seed of all randomness (default: the command line's `--seed`)"},
        {"fps", K::Count, "frames per second of game time, 1 to 1000 (default: the command line's `--fps`)"},
        {"report", K::List,
         "what the report adds: each `Type.field` under `fields` (a name that is no field of a registered type is "
         "refused before the first step), and for each object path the object's world `position` and `euler` angles "
         "in degrees (pitch, yaw, roll) under `objects`"},
    };
    return keys;
}

// Runs before the key check in applyTop(), so it tests types itself. A seed of the wrong type is
// passed over here, as the Count check refuses it once the scenario runs. "fps" must be judged at
// once, since the session is built with it: 60 is taken, while 60.0 is a JSON float and refused.
bool scenarioTiming(const json& scenario, Options& options, std::string& error) {
    if (!scenario.is_object()) return true;  // the run says what is wrong with it
    if (scenario.contains("seed") && scenario["seed"].is_number_unsigned())
        options.seed = scenario["seed"].get<uint64_t>();
    if (scenario.contains("fps")) {
        const auto& fps = scenario["fps"];
        // 0 would make every frame infinitely long.
        if (!fps.is_number_integer() || fps.get<int64_t>() < 1 || fps.get<int64_t>() > 1000) {
            error = "\"fps\" takes a whole number of frames per second from 1 to 1000";
            return false;
        }
        // The range check above makes the narrowing to int lossless.
        options.fps = fps.get<int>();
    }
    return true;
}

// Checks all keys before applying one, so a misspelled key changes nothing and the get calls below
// can rely on the types. "seed" and "fps" are only checked here, as scenarioTiming() has already
// taken them; "report" is left to reportEntries().
void ScenarioRunner::applyTop(const json& s) {
    checkTopKeys(scenarioKeys(), s);
    if (s.contains("prefs")) setPrefs(s["prefs"]);
    if (s.contains("online")) engine::Platform::setReachableOverride(s["online"].get<bool>());
    if (s.contains("clock")) {
        const auto t = engine::Clock::parse(s["clock"].get<std::string>());
        if (!t) throw StepError("\"clock\" must be a local date-time like 2026-12-24T10:00:00");
        engine::Clock::set(*t);
    }
    if (s.contains("remote_config")) {
        engine::Settings::set("remoteConfig.values", s["remote_config"]);
        engine::Settings::set("remoteConfig.source", "scenario");
        session_.useRemoteDocument(s["remote_config"]);
    }
    if (s.contains("ads")) {
        engine::Settings::set("ads.simulated", s["ads"]);
        std::string error;
        // The session words its own refusal; thrown on, it reaches run() like other mistakes in
        // the scenario.
        if (!session_.configureTestAds(s["ads"], error)) throw StepError(error);
    }
}

// Splits at the first dot: "Door.open" looks up the type Door and then its field open, while
// "Canvas/Door" passes unchecked as an object path. Without "report" the list is empty.
std::vector<std::string> ScenarioRunner::reportEntries(const json& scenario) {
    std::vector<std::string> fields;
    for (const auto& f : scenario.value("report", json::array())) {
        if (!f.is_string()) throw StepError("\"report\" lists Type.field names and object paths");
        const std::string name = f.get<std::string>();
        const auto dot = name.find('.');
        // An entry without a dot is an object path; one with a dot must name a field, or it would
        // only ever report null.
        if (dot != std::string::npos) {
            // Refuses an empty half, as in ".open" or "Door.".
            if (dot == 0 || dot + 1 == name.size())
                throw StepError("\"report\" entry \"" + name + "\" is not Type.field");
            const engine::TypeInfo* type = engine::TypeRegistry::find(name.substr(0, dot));
            if (!type)
                throw StepError("\"report\" entry \"" + name + "\": unknown component type " + name.substr(0, dot));
            if (!type->field(name.substr(dot + 1)))
                throw StepError(
                    fmt::format("\"report\" entry \"{}\": {} has no field {}", name, type->name, name.substr(dot + 1)));
        }
        fields.push_back(name);
    }
    return fields;
}

bool ScenarioRunner::run(const json& scenario, std::string& error) {
    if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) {
        error = "a scenario is {\"steps\": [...]} with optional prefs, online, remote_config, ads, report";
        return false;
    }
    std::vector<std::string> fields;
    // A failure here comes before any step, so the error carries no step number and report_ stays
    // as it was.
    try {
        applyTop(scenario);
        fields = reportEntries(scenario);
    } catch (const std::exception& e) {  // StepError, and JSON values of the wrong kind
        error = e.what();
        return false;
    }
    const auto& steps = scenario["steps"];
    StepContext context{session_, baseDir, setBot};
    for (size_t i = 0; i < steps.size(); ++i) {
        try {
            const Step& step = matchEntry(stepTable(), steps[i], "step");
            step.run(context, steps[i]);
        } catch (const std::exception& e) {  // StepError, JSON values of the wrong kind, the frame limit
            error = fmt::format("step {} {}: {}", i + 1, brief(steps[i]), e.what());
            // A failed step still gets a report, showing the world as that step left it.
            report_ = buildReport(session_.world(), session_.store(), fields);
            return false;
        }
    }
    report_ = buildReport(session_.world(), session_.store(), fields);
    return true;
}

}  // namespace app
