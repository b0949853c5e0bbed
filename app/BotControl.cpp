#include "app/BotControl.h"

#include "app/ScenarioRunner.h"
#include "fpskit/Bot.h"

namespace app {

bool setBotEnabled(bool on, std::string&) {
    fpskit::Bot::setEnabled(on);
    return true;
}

void attachBot(ScenarioRunner& runner, GameSession&) {
    runner.setBot = [](bool on, std::string& error) { return setBotEnabled(on, error); };
}

}  // namespace app
