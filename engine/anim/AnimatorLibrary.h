#pragma once
// Animator controllers by name (assets/anim/NAME.json), each parsed once and shared by every
// animator that names it.

#include "engine/anim/AnimatorController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimatorLibrary {
public:
    explicit AnimatorLibrary(std::vector<std::filesystem::path> folders = defaultFolders());
    // Every "anim" folder of the assets (engine::Assets::folders).
    static std::vector<std::filesystem::path> defaultFolders();

    // The controller NAME from the first folder that has NAME.json; null with `problem` set when
    // it is missing or bad (the same problem again on later calls, without reading the file).
    std::shared_ptr<const AnimatorController> load(const std::string& name, std::string& problem);
    // Makes a controller available under `name`, in place of any file (tests, generated controllers).
    void add(const std::string& name, std::shared_ptr<const AnimatorController> controller);
    // Parses every controller file of every folder; one line per problem.
    std::vector<std::string> validateAll() const;

private:
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded_;
    std::map<std::string, std::string, std::less<>> failed_;
};

}  // namespace engine
