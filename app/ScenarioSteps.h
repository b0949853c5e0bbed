#pragma once
// The steps of a scenario, one declared entry per step: its keys and what it does.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScenarioSchema.h"

namespace app {

class GameSession;

// What a step acts on.
struct StepContext {
    GameSession& session;
    const std::string& baseDir;  // relative scene paths are taken from here
    const std::function<bool(bool on, const std::string& skill, std::string& error)>& setBot;
};

struct Step : Entry {
    // Carries the step out; throws StepError when it cannot.
    void (*run)(StepContext& context, const nlohmann::json& step);
};

const std::vector<Step>& stepTable();

// Writes a "prefs" or "set_pref" object into the store, each value typed by its JSON type.
void setPrefs(const nlohmann::json& prefs);

}  // namespace app
