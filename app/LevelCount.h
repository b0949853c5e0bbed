#pragma once
// How many levels a level scene holds, read from its LevelManager without running the scene.

#include <optional>
#include <string>

namespace app {

// The length of the scene's LevelManager `Levels`; nullopt with `error` set when the scene does not
// load or has no LevelManager.
std::optional<size_t> levelsInScene(const std::string& scene, std::string& error);

}  // namespace app
