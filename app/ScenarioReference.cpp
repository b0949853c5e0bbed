/*
 * Builds the Markdown reference of the scenario format from the same tables that check scenarios,
 * so a key declared there shows up here by itself. scenarioReference() writes the rows of the
 * top-level keys and leaves those of steps and expectations to entryRows(). Rows keep the order of
 * their tables.
 */
#include "app/ScenarioReference.h"

#include <fmt/format.h>

#include "app/ScenarioExpectations.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioSteps.h"

namespace app {

namespace {

// For the `to` key of a drag step this gives "`to` ([x, y], needed): where to, in reference-canvas
// pixels".
std::string keyText(const Key& k) {
    return fmt::format("`{}` ({}{}): {}", k.name, typeText(k.type), k.required ? ", needed" : "", k.about);
}

// Reads each element as its Entry part, so one template serves both tables. Texts go in unescaped:
// a | in an `about` would split the Markdown row.
template <class T>
std::string entryRows(const std::vector<T>& table) {
    std::string out;
    for (const Entry& e : table) {
        std::string keys;
        for (const Key& k : e.keys) keys += (keys.empty() ? "" : "; ") + keyText(k);
        out += fmt::format("| `{}` | {} | {} | {} |\n", e.name, typeText(e.type), e.about, keys);
    }
    return out;
}

}  // namespace

std::string scenarioReference() {
    std::string out =
        "A scenario is a JSON object of these keys:\n\n"
        "| key | takes | what it is |\n"
        "|---|---|---|\n";
    for (const Key& k : scenarioKeys())
        out += fmt::format("| `{}` | {}{} | {} |\n", k.name, typeText(k.type), k.required ? " (needed)" : "", k.about);
    out +=
        "\nA step is an object that holds one of these keys, and beside it only the further keys of its row:\n\n"
        "| step | takes | what it does | further keys |\n"
        "|---|---|---|---|\n" +
        entryRows(stepTable()) +
        "\nAn expectation (of `expect` and `until`) is an object that holds one of these keys, and beside it only "
        "the further keys of its row. With several comparisons each must hold; with none, the value must exist:\n\n"
        "| expectation | takes | checks | further keys |\n"
        "|---|---|---|---|\n" +
        entryRows(expectationTable()) +
        "\nAn unknown key, two steps or two expectations in one object, a key missing or a value of the wrong type "
        "fail the step, and the error names the step and the key.\n";
    return out;
}

}  // namespace app
