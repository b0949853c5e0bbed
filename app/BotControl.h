#pragma once
// The autopilot as the command line and scenarios reach it.

#include <string>

namespace app {

class GameSession;
class ScenarioRunner;

// Lets a scenario's "bot" step drive the autopilot, at the session's --bot-skill unless the step
// names a "skill".
void attachBot(ScenarioRunner& runner, GameSession& session);
// Turns the autopilot on or off; false with a message when this build has none.
bool setBotEnabled(bool on, std::string& error);
// Sets how well the bot plays ("novice", "average", "expert"); false with a message otherwise.
bool setBotSkill(const std::string& skill, std::string& error);
// The skill in use, by name.
std::string botSkillName();

}  // namespace app
