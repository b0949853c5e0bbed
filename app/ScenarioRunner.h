#pragma once
// Runs a scenario file headless against the real game and prints a report. Its keys, steps and
// expectations are declared tables (`scenarioKeys`, `stepTable`, `expectationTable`); a wrong
// key, an unknown step or a failed expectation is an error naming the step.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioSchema.h"

namespace app {

// The keys of a scenario's top level.
const std::vector<Key>& scenarioKeys();
// The scenario's "seed" and "fps" into `options`, which the session is made with; false with the
// reason when "fps" is out of range.
bool scenarioTiming(const nlohmann::json& scenario, Options& options, std::string& error);

class ScenarioRunner {
public:
    explicit ScenarioRunner(GameSession& session) : session_(session) {}

    // Relative scene paths in "load" steps are taken from here (the scenario file's folder).
    std::string baseDir;

    // Turns the autopilot on or off, at `skill` unless that is empty; false with a message when it cannot.
    std::function<bool(bool on, const std::string& skill, std::string& error)> setBot;

    // Runs every step; false with `error` set ("step 3 {...}: reason").
    bool run(const nlohmann::json& scenario, std::string& error);
    const nlohmann::json& report() const { return report_; }

private:
    void applyTop(const nlohmann::json& scenario);
    std::vector<std::string> reportEntries(const nlohmann::json& scenario);

    GameSession& session_;
    nlohmann::json report_;
};

}  // namespace app
