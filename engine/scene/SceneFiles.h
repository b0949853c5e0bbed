#pragma once
// Scene files: assets/scenes/NAME.json, {"name": "MainMenu", "objects": [...]}. Loads by name or by
// path; the async form parses the file on a worker thread while the current scene runs on.

#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

class SceneFiles : public SceneLoader {
public:
    bool build(World& world, const std::string& nameOrPath, std::string& sceneName) override;
    void prepare(const std::string& nameOrPath) override;
    bool ready(const std::string& nameOrPath) override;
    bool available(const std::string& nameOrPath, std::string& error) override;

    // Builds a parsed scene into the world; errors are returned (and nothing is created on error).
    static std::vector<LoadError> buildInto(World& world, const nlohmann::json& scene, const std::string& file,
                                            std::string& sceneName);
    static std::string fileFor(const std::string& nameOrPath);
    // Reads and parses; an empty result with `error` set when the file cannot be used.
    static nlohmann::json read(const std::string& file, std::string& error);
    // Parses the text of a scene file; `file` names it in errors.
    static nlohmann::json parse(const std::string& text, const std::string& file, std::string& error);

    // Problems found in every scene and template file under `root` (for `hunt validate`).
    static std::vector<std::string> validateAll(const std::filesystem::path& root);

private:
    struct Parsed {
        nlohmann::json scene;
        std::string error;
    };
    std::map<std::string, std::shared_future<Parsed>> prepared_;
};

}  // namespace engine
