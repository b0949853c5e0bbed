#pragma once
// What the game sets up before its first scene: setting defaults and the hooks that tell a run's
// outcome.

#include <string>

namespace game {

void setupDefaults();
// "won", "lost" or "playing": the level in play, as the level controller sees it.
std::string levelResult();

}  // namespace game
