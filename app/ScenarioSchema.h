#pragma once
// The declared shape of a scenario: every top-level key, step and expectation names the keys it
// takes and their types, so that a misspelled or extra key fails with its name instead of being
// ignored. The runner, its checks and `hunt script --reference` all read these tables.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// A mistake in a scenario or a step that cannot be carried out; the runner names the step.
struct StepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class KeyType {
    Any,
    Text,
    Bool,
    Number,
    Count,  // a whole number from 0
    Object,
    List,
    Point2,  // [x, y]
    Point3,  // [x, y, z]
    Expectation,
};

struct Key {
    const char* name;
    KeyType type;
    const char* about;  // for the reference
    bool required = false;
};

// A step, an expectation or a top-level key: its own key, the type of its value, and the further
// keys it takes beside it.
struct Entry {
    const char* name;
    KeyType type;
    const char* about;
    std::vector<Key> keys;
};

// How the reference and the error messages say a type ("a whole number from 0").
const char* typeText(KeyType type);
// Throws StepError when `value` is not of `type`.
void checkType(const char* name, KeyType type, const nlohmann::json& value);

// The index of the one entry that `object` is (it holds exactly one entry's key), with every
// other key checked against that entry's keys; throws StepError naming an unknown, doubled,
// missing or mistyped key. `what` is "step" or "expectation".
size_t matchEntryIndex(size_t count, const std::function<const Entry&(size_t)>& at, const nlohmann::json& object,
                       const char* what);

// The same over a table of entries with more beside them (what a step does, how an expectation checks).
template <class T>
const T& matchEntry(const std::vector<T>& table, const nlohmann::json& object, const char* what) {
    return table[matchEntryIndex(
        table.size(), [&](size_t i) -> const Entry& { return table[i]; }, object, what)];
}

// Checks the keys of a scenario's top level against `keys`: none unknown or missing, each of its type.
void checkTopKeys(const std::vector<Key>& keys, const nlohmann::json& object);

}  // namespace app
