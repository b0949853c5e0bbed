/*
 * Checks scenario JSON against declared tables and throws StepError, with the offending key in the
 * text, at the first mismatch. matchEntryIndex() finds the one entry an object names, then checks
 * that entry's value with checkType() and the remaining keys with checkKeys(). checkTopKeys()
 * sends the top level through the same key check. Code that runs after a match can therefore read
 * declared keys without testing their types again.
 */
#include "app/ScenarioSchema.h"

#include <cmath>

#include <fmt/format.h>

namespace app {
using nlohmann::json;

namespace {

std::string brief(const json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// True for an array of exactly `n` finite numbers; whole numbers count too.
bool isPoint(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const auto& c : v)
        if (!c.is_number() || !std::isfinite(c.get<double>())) return false;
    return true;
}

std::string keyNames(const std::vector<Key>& keys) {
    std::string out;
    for (const Key& k : keys) out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

// Checks every key of `object` but `own` against `keys`; `where` says whose keys they are.
void checkKeys(const std::vector<Key>& keys, const json& object, const std::string& own, const std::string& where) {
    // Unknown keys are looked for before missing ones, so a misspelled required key is reported
    // under the name given: a drag step with "too" fails as unknown key "too" in a "drag" step (it
    // takes to, steps), not as lacking "to".
    for (const auto& [name, value] : object.items()) {
        if (name == own) continue;
        const Key* key = nullptr;
        for (const Key& k : keys)
            if (name == k.name) key = &k;
        if (!key) {
            const std::string takes = keys.empty() ? "it takes no other key" : "it takes " + keyNames(keys);
            throw StepError(fmt::format("unknown key \"{}\" in {} ({})", name, where, takes));
        }
        checkType(key->name, key->type, value);
    }
    for (const Key& k : keys)
        if (k.required && !object.contains(k.name)) throw StepError(fmt::format("{} needs \"{}\"", where, k.name));
}

}  // namespace

const char* typeText(KeyType type) {
    switch (type) {
        case KeyType::Any: return "any value";
        case KeyType::Text: return "text";
        case KeyType::Bool: return "true or false";
        case KeyType::Number: return "a number";
        case KeyType::Count: return "a whole number from 0";
        case KeyType::Object: return "an object";
        case KeyType::List: return "a list";
        case KeyType::Point2: return "[x, y]";
        case KeyType::Point3: return "[x, y, z]";
        case KeyType::Expectation: return "an expectation";
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return "";
}

void checkType(const char* name, KeyType type, const json& v) {
    bool ok = true;
    switch (type) {
        case KeyType::Any: break;
        case KeyType::Text: ok = v.is_string(); break;
        case KeyType::Bool: ok = v.is_boolean(); break;
        case KeyType::Number: ok = v.is_number() && std::isfinite(v.get<double>()); break;
        // A parsed 5 is held as unsigned, but JSON built in code may hold it as signed, hence the
        // second test. 5.0 is a float and fails both.
        case KeyType::Count: ok = v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0); break;
        case KeyType::Object:
        // Only the outer shape is checked; the keys inside an expectation are matched when its
        // step runs.
        case KeyType::Expectation: ok = v.is_object(); break;
        case KeyType::List: ok = v.is_array(); break;
        case KeyType::Point2: ok = isPoint(v, 2); break;
        case KeyType::Point3: ok = isPoint(v, 3); break;
    }
    if (!ok) throw StepError(fmt::format("\"{}\" takes {}, not {}", name, typeText(type), brief(v)));
}

// `at` hands out entries by index, so this code need not know the table's element type.
size_t matchEntryIndex(size_t count, const std::function<const Entry&(size_t)>& at, const json& object,
                       const char* what) {
    const std::string a = std::string(what) == "expectation" ? "an" : "a";
    if (!object.is_object() || object.empty())
        throw StepError(fmt::format("{} {} is an object such as {}", a, what,
                                    std::string(what) == "step" ? "{\"frames\": 2}" : "{\"scene\": \"MainMenu\"}"));
    const Entry* found = nullptr;
    size_t index = 0;
    // Goes on after a match to catch a second one: {"frames": 2, "press": "A"} throws instead of
    // silently running only the first. For the same reason a further key must not share its name
    // with an entry of the same table.
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = at(i);
        if (!object.contains(e.name)) continue;
        if (found)
            throw StepError(fmt::format("{} {} does one thing; this one names both \"{}\" and \"{}\"", a, what,
                                        found->name, e.name));
        found = &e;
        index = i;
    }
    if (!found) {
        std::string given, known;
        for (const auto& [name, value] : object.items()) given += (given.empty() ? "\"" : ", \"") + name + "\"";
        for (size_t i = 0; i < count; ++i) known += (known.empty() ? "" : ", ") + std::string(at(i).name);
        throw StepError(fmt::format("unknown {} {} ({} {} names one of {})", what, given, a, what, known));
    }
    checkType(found->name, found->type, object[found->name]);
    checkKeys(found->keys, object, found->name, fmt::format("a \"{}\" {}", found->name, what));
    return index;
}

void checkTopKeys(const std::vector<Key>& keys, const json& object) { checkKeys(keys, object, "", "a scenario"); }

}  // namespace app
