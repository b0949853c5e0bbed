#pragma once
// The autopilot as the command line and scenarios reach it.

#include <string>

namespace app {

class GameSession;
class ScenarioRunner;

// Lets a scenario's "bot" step drive the autopilot.
void attachBot(ScenarioRunner& runner, GameSession& session);
// Turns the autopilot on or off; false with a message when this build has none.
bool setBotEnabled(bool on, std::string& error);

}  // namespace app
