#pragma once
// Runs a scenario file headless against the real game and prints a report. See docs/ARCHITECTURE.md
// for the steps; an unknown step or a failed expectation is an error naming the step.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace app {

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
    void runStep(const nlohmann::json& step);
    bool check(const nlohmann::json& expectation, std::string& why);
    void setPrefs(const nlohmann::json& prefs);

    GameSession& session_;
    nlohmann::json report_;
};

}  // namespace app
