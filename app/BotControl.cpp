#include "app/BotControl.h"

#include "app/ScenarioRunner.h"

namespace app {

bool setBotEnabled(bool, std::string& error) {
    error = "the bot is not part of this build yet";
    return false;
}

void attachBot(ScenarioRunner& runner, GameSession&) {
    runner.setBot = [](bool on, std::string& error) { return setBotEnabled(on, error); };
}

}  // namespace app
