#pragma once
// Checks the levels of every scene that has a LevelManager: each level has its ground and a
// navigation mesh, its spawn point stands on the mesh, every counted animal and an ammo crate stand
// on the mesh within reach of the spawn point, and the objective counts exactly those animals.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// One line per problem, naming the scene file and the object path.
std::vector<std::string> checkSceneLevels(const std::filesystem::path& sceneFile);
// checkSceneLevels over every scene in `assetsRoot`/scenes.
std::vector<std::string> checkAllLevels(const std::filesystem::path& assetsRoot);

}  // namespace app
