#pragma once
// Where the game's files are: scenes, templates, levels, animator controllers, the remote
// configuration's default, generated sounds and baked navigation meshes. Every loader finds its
// files here, so a file is looked for the same way whatever reads it. The roots, in order:
//   1. the folder `setRoot` names (`--assets DIR`, tests),
//   2. $HUNT_ASSETS,
//   3. `assets` beside the running program, then `assets` one folder up (a built or installed game),
//   4. the build's own assets folder, where it generates sounds and bakes meshes,
//   5. the source tree's assets.
// A root that is not a folder is left out (the one `setRoot` names excepted); the first root that
// holds a file wins. The folders belong to the process: they are set at start, before any session
// runs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Assets {
public:
    // Puts `root` before every other root; an empty path takes it away again.
    static void setRoot(const std::filesystem::path& root);
    static const std::vector<std::filesystem::path>& roots();
    // The first existing file for a path relative to an assets folder ("levels/level1.json").
    static std::optional<std::filesystem::path> find(const std::string& relative);
    // Each root's `sub` folder that exists ("sounds", "anim"), in search order.
    static std::vector<std::filesystem::path> folders(const std::string& sub);
    // The root that holds the scenes: the one messages name.
    static std::filesystem::path primaryRoot();
    // Where the build keeps what it generates under `sub` ("navmesh"), and so where a file made
    // at run time goes: the build's assets folder, else the primary root.
    static std::filesystem::path generatedFolder(const std::string& sub);
    static std::filesystem::path scenePath(const std::string& name);     // may not exist
    static std::filesystem::path templatePath(const std::string& name);  // may not exist
};

}  // namespace engine
