#pragma once
// Where the game's files are: scenes, templates and generated assets (sounds, baked meshes).
// Searched in order: $HUNT_ASSETS, <exe>/assets, <exe>/../assets, the source tree's assets.
// The folders belong to the process: they are set at start, before any session runs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Assets {
public:
    static void setExecutable(const std::filesystem::path& exe);  // from argv[0]
    static void setRoot(const std::filesystem::path& root);       // tests and --assets
    static const std::vector<std::filesystem::path>& roots();
    // First existing file for a path relative to an assets folder.
    static std::optional<std::filesystem::path> find(const std::string& relative);
    static std::filesystem::path primaryRoot();
    static std::filesystem::path scenePath(const std::string& name);     // may not exist
    static std::filesystem::path templatePath(const std::string& name);  // may not exist
};

}  // namespace engine
