#pragma once
// Runs a scenario file's steps in a session that something else goes on with (the window).

#include <string>

namespace app {

class GameSession;

// Reads and runs `file`; false with `error` naming the file and the failed step.
bool runScenarioFile(const std::string& file, GameSession& session, std::string& error);

}  // namespace app
