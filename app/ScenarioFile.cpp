/*
 * Loads a scenario from disk, runs it to its end or first failure in the caller's session, and
 * puts the file's name in front of any error.
 */
#include "app/ScenarioFile.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"

namespace app {

bool runScenarioFile(const std::string& file, GameSession& session, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value.
    const nlohmann::json scenario = nlohmann::json::parse(in, nullptr, false);
    if (scenario.is_discarded()) {
        error = file + " is not valid JSON";
        return false;
    }
    ScenarioRunner runner(session);
    runner.baseDir = std::filesystem::path(file).parent_path().string();
    // Done before run, because a "bot" step fails while setBot is empty.
    attachBot(runner, session);
    std::string why;
    if (!runner.run(scenario, why)) {
        error = file + ": " + why;
        return false;
    }
    return true;
}

}  // namespace app
