#pragma once
// What a scenario's "expect" and "until" steps can check, one declared entry per kind of check.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScenarioSchema.h"

namespace app {

class GameSession;

struct Expectation : Entry {
    // Whether the expectation holds now; false with `why` when not. Throws StepError when it
    // cannot be checked as written.
    bool (*holds)(GameSession& session, const nlohmann::json& expectation, std::string& why);
};

const std::vector<Expectation>& expectationTable();

// The table's entry for `expectation`, its keys checked; throws StepError naming a wrong key.
const Expectation& matchExpectation(const nlohmann::json& expectation);

}  // namespace app
