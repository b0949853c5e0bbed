/*
 * Checks what a scenario expects against the session as it stands at the call. A table pairs each
 * expectation's key, and the keys allowed beside it, with a function that returns true, or false
 * with the reason in `why`; matchExpectation picks the row. The functions that read a value (a
 * preference, a text, a field, a count of tagged objects) pass it to compare, so equals, min, max
 * and equals_pref mean the same in all of them. An expectation that makes no sense is not a failed
 * one: pref throws StepError for it.
 */
#include "app/ScenarioExpectations.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "app/GameSession.h"
#include "app/Report.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/progress/GameSetup.h"

namespace app {
using nlohmann::json;

namespace {

// Adds the shared comparison keys after an expectation's own, so the row for "pref" lists absent
// and type first. A key added here also needs its check in compare.
std::vector<Key> comparisons(std::vector<Key> before = {}) {
    for (Key k : {Key{"equals", KeyType::Any, "the value, exactly"}, Key{"min", KeyType::Number, "at least this"},
                  Key{"max", KeyType::Number, "at most this"},
                  Key{"equals_pref", KeyType::Text, "equal, as text, to the stored preference it names"}})
        before.push_back(k);
    return before;
}

// The comparisons an expectation asks of `actual`; with none it holds as long as the value exists.
bool compare(GameSession& session, const json& e, const json& actual, const std::string& what, std::string& why) {
    // The comparisons add up, and the first that fails gives the reason: min 1 with max 3 accepts
    // 2 and both ends. JSON numbers compare by value, so 3 equals 3.0, but the text "3" does not.
    // A stored float 0.1 arrives as about 0.1000000015 and is not equal to 0.1, so min and max
    // suit such values better.
    if (e.contains("equals") && actual != e["equals"]) {
        why = fmt::format("{} is {}, expected {}", what, actual.dump(), e["equals"].dump());
        return false;
    }
    // A value that is not a number fails here instead of throwing.
    if (e.contains("min") && !(actual.is_number() && actual.get<double>() >= e["min"].get<double>())) {
        why = fmt::format("{} is {}, expected at least {}", what, actual.dump(), e["min"].dump());
        return false;
    }
    if (e.contains("max") && !(actual.is_number() && actual.get<double>() <= e["max"].get<double>())) {
        why = fmt::format("{} is {}, expected at most {}", what, actual.dump(), e["max"].dump());
        return false;
    }
    if (e.contains("equals_pref")) {
        const auto key = e["equals_pref"].get<std::string>();
        // The defaults carry a missing key through to null, which then compares as the text
        // "null".
        json stored = prefsReport(session.store()).value(key, json::object()).value("value", json());
        const std::string text = stored.is_string() ? stored.get<std::string>() : stored.dump();
        // Text is taken without the quotes dump() would add, so a label reading "250" equals a
        // stored int 250.
        const std::string have = actual.is_string() ? actual.get<std::string>() : actual.dump();
        if (have != text) {
            why = fmt::format("{} is {}, expected the stored {} ({})", what, actual.dump(), key, text);
            return false;
        }
    }
    return true;
}

bool pref(GameSession& session, const json& e, std::string& why) {
    const auto key = e["pref"].get<std::string>();
    const auto prefs = prefsReport(session.store());
    const bool has = prefs.contains(key);
    if (e.contains("absent")) {
        // "absent" is answered before the others are looked at, so one beside it would be ignored
        // in silence; it is refused instead.
        for (const char* other : {"type", "equals", "min", "max", "equals_pref"})
            if (e.contains(other)) throw StepError(fmt::format("\"absent\" takes no \"{}\" beside it", other));
        // Equal means failed: with "absent": true a stored key gives true == true, and with false
        // a missing key gives false == false.
        if (has == e["absent"].get<bool>()) {
            why = fmt::format("pref {} is {}", key, has ? "present: " + prefs[key].dump() : "absent");
            return false;
        }
        return true;
    }
    if (e.contains("type")) {
        // Checked before the key is looked up, so that a misspelt type is reported as such even
        // while the key is absent.
        const auto type = e["type"].get<std::string>();
        if (type != "int" && type != "float" && type != "text")
            throw StepError("\"type\" is int, float or text, not \"" + type + "\"");
    }
    if (!has) {
        why = "pref " + key + " is absent";
        return false;
    }
    if (e.contains("type") && prefs[key]["type"] != e["type"]) {
        why = fmt::format("pref {} has type {}", key, prefs[key]["type"].dump());
        return false;
    }
    return compare(session, e, prefs[key]["value"], "pref " + key, why);
}

// Reads the text whether or not it is shown: a hidden object's content counts too, unlike in the
// report's "texts".
bool text(GameSession& session, const json& e, std::string& why) {
    const auto path = e["text"].get<std::string>();
    auto* o = session.world().findPath(path);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    if (!t) {
        why = "no text at " + path;
        return false;
    }
    return compare(session, e, t->text, "text of " + path, why);
}

bool field(GameSession& session, const json& e, std::string& why) {
    json v;
    const auto name = e["field"].get<std::string>();
    // Without "on" the path is empty, and readField then looks for the first component of the
    // type.
    if (!readField(session.world(), name, e.value("on", ""), v, why)) return false;
    return compare(session, e, v, name, why);
}

bool activity(GameSession& session, const json& e, bool wantActive, std::string& why) {
    const auto path = e[wantActive ? "active" : "inactive"].get<std::string>();
    auto* o = session.world().findPath(path);
    // A missing object counts as inactive, so "inactive" also holds once the object is gone, and
    // "active" fails with "missing".
    const bool active = o && o->activeInHierarchy();
    if (active != wantActive) {
        why = fmt::format("{} is {}", path, o ? (active ? "active" : "inactive") : "missing");
        return false;
    }
    return true;
}
bool active(GameSession& session, const json& e, std::string& why) { return activity(session, e, true, why); }
bool inactive(GameSession& session, const json& e, std::string& why) { return activity(session, e, false, why); }

bool button(GameSession& session, const json& e, std::string& why) {
    // Shown, on the canvas and on top where a person would click it.
    auto& world = session.world();
    const auto path = e["button"].get<std::string>();
    // Asks the same list that the report prints under "buttons", so the two agree on what can be
    // clicked.
    if (buttonsReport(world).contains(path)) return true;
    auto* o = world.findPath(path);
    // The object is looked up again only to word the reason; what is neither missing nor hidden
    // falls under the last wording.
    why = fmt::format("{} cannot be clicked ({})", path,
                      !o                        ? "missing"
                      : !o->activeInHierarchy() ? "hidden"
                                                : "off screen, covered or not interactable");
    return false;
}

bool log(GameSession&, const json& e, std::string& why) {
    const auto line = e["log"].get<std::string>();
    const auto n = engine::Log::count(line);
    // With "count" the number has to match exactly, so 2 fails on three lines and 0 asks that
    // there be none. Without it one line or more is enough.
    if (e.contains("count") ? n != e["count"].get<size_t>() : n == 0) {
        why = fmt::format("log line \"{}\" was written {} times", line, n);
        return false;
    }
    return true;
}

bool noLog(GameSession&, const json& e, std::string& why) {
    const auto line = e["no_log"].get<std::string>();
    if (!engine::Log::contains(line)) return true;
    why = fmt::format("log line \"{}\" was written", line);
    return false;
}

bool result(GameSession&, const json& e, std::string& why) {
    if (game::levelResult() == e["result"].get<std::string>()) return true;
    why = "result is " + game::levelResult();
    return false;
}

bool scene(GameSession& session, const json& e, std::string& why) {
    if (session.world().activeSceneName() == e["scene"].get<std::string>()) return true;
    why = "scene is " + session.world().activeSceneName();
    return false;
}

bool timeScale(GameSession&, const json& e, std::string& why) {
    // The small tolerance takes up float rounding: 0.5000005 passes for 0.5, while 0.50001 does
    // not.
    if (std::abs(engine::Time::timeScale() - e["timeScale"].get<float>()) <= 1e-6f) return true;
    why = fmt::format("timeScale is {}", engine::Time::timeScale());
    return false;
}

bool tagged(GameSession& session, const json& e, std::string& why) {
    const auto tag = e["tagged"].get<std::string>();
    // The count is a value even when it is 0, so without a comparison this holds with no such
    // object; "min": 1 asks for at least one.
    return compare(session, e, json(session.world().findAllWithTag(tag).size()), "objects tagged " + tag, why);
}

bool near(GameSession& session, const json& e, std::string& why) {
    auto& world = session.world();
    const auto path = e["near"].get<std::string>();
    const auto toPath = e["to"].get<std::string>();
    auto* o = world.findPath(path);
    auto* to = world.findPath(toPath);
    if (!o || !to) {
        // When both are missing, the object under "near" is the one named.
        why = "no object " + (o ? toPath : path);
        return false;
    }
    glm::vec3 a = o->position(), b = to->position();
    // Both heights become 0, which leaves the distance on the ground: (0, 0, 0) and (3, 5, 4) are
    // 7.07 apart, but 5 with "horizontal".
    if (e.value("horizontal", false)) a.y = b.y = 0.f;  // ground height aside
    const float d = glm::distance(a, b);
    // A distance of exactly "within" still counts as near.
    if (d > e.value("within", 1.0f)) {
        why = fmt::format("{} is {:.2f} from {}", path, d, toPath);
        return false;
    }
    return true;
}

}  // namespace

const std::vector<Expectation>& expectationTable() {
    using K = KeyType;
    // Built once, on the first call, and kept until the program ends. A row holds the key, its
    // type, its help text and the keys beside it, then the function that checks it; a new
    // expectation needs both halves.
    static const std::vector<Expectation> table = {
        {{"pref", K::Text, "the stored preference of that key",
          comparisons({{"absent", K::Bool, "true: the key is not stored, false: it is (no other key beside it)"},
                       {"type", K::Text, "its type: int, float or text"}})},
         pref},
        {{"text", K::Text, "the content of the text at that object path", comparisons()}, text},
        {{"field", K::Text, "`Type.field` of the first live component of that type (a hidden one when none is live)",
          comparisons({{"on", K::Text, "the object path of the component to read instead"}})},
         field},
        {{"active", K::Text, "the object at that path is active in the hierarchy", {}}, active},
        {{"inactive", K::Text, "the object at that path is missing or inactive", {}}, inactive},
        {{"button",
          K::Text,
          "the button at that path can be clicked: shown, on screen and on top (as in the report's `buttons`)",
          {}},
         button},
        {{"log", K::Text, "that exact line was written to the log", {{"count", K::Count, "exactly this many times"}}},
         log},
        {{"no_log", K::Text, "that exact line was never written to the log", {}}, noLog},
        {{"result", K::Text, "the level's result: won, lost or playing", {}}, result},
        {{"scene", K::Text, "the active scene has that name", {}}, scene},
        {{"timeScale", K::Number, "the time scale is that value", {}}, timeScale},
        {{"tagged", K::Text, "the number of objects that carry that tag", comparisons()}, tagged},
        {{"near",
          K::Text,
          "the object at that path is within a distance of another",
          {{"to", K::Text, "the other object's path", true},
           {"within", K::Number, "metres (1 by default)"},
           {"horizontal", K::Bool, "true: the height is left out"}}},
         near},
    };
    return table;
}

// The reference leads into the static table, so a caller may keep it.
const Expectation& matchExpectation(const json& expectation) {
    return matchEntry(expectationTable(), expectation, "expectation");
}

}  // namespace app
