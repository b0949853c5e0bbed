/*
 * Finds animator controllers by file stem in an ordered list of folders and remembers each
 * outcome, good or bad, so a repeated name is answered without touching the disk. load() asks the
 * two maps first and then walks the folders; add() writes straight into the maps and so overrides
 * what load() would find. validateAll() stands apart: it reads the files afresh and leaves both
 * maps alone.
 */
#include "engine/anim/AnimatorLibrary.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "engine/scene/Assets.h"

namespace engine {
namespace {

// A controller name is a file stem: nothing that could step outside the folders.
bool validName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both separators are refused on every platform, so "ui/door" fails; a null character would
    // cut the path short once it is passed to the system as a C string.
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

}  // namespace

AnimatorLibrary::AnimatorLibrary(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

std::vector<std::filesystem::path> AnimatorLibrary::defaultFolders() { return Assets::folders("anim"); }

std::shared_ptr<const AnimatorController> AnimatorLibrary::load(const std::string& name, std::string& problem) {
    // Looked up before the name check, so a controller given to add() is found even under a name
    // that could not be a file.
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    if (auto it = failed_.find(name); it != failed_.end()) {
        problem = it->second;
        return nullptr;
    }
    if (!validName(name)) {
        problem = fmt::format("animator controller name \"{}\" is not a plain file name", name);
        failed_[name] = problem;
        return nullptr;
    }
    for (const auto& folder : folders_) {
        const auto path = folder / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto result = AnimatorController::loadFile(path.string());
        if (!result) {
            // A bad file ends the search: one of the same name in a later folder is not tried.
            problem = result.error;
            failed_[name] = problem;
            return nullptr;
        }
        loaded_[name] = result.controller;
        return result.controller;
    }
    problem = fmt::format("no animator controller \"{}\" ({}.json in the anim folders)", name, name);
    failed_[name] = problem;
    return nullptr;
}

void AnimatorLibrary::add(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
    failed_.erase(name);
    if (controller) {
        loaded_[name] = std::move(controller);
    } else {
        // With both entries gone, the next load() searches the folders again.
        loaded_.erase(name);
    }
}

std::vector<std::string> AnimatorLibrary::validateAll() const {
    std::vector<std::string> problems;
    std::vector<std::filesystem::path> seen;  // a folder given twice is checked once
    for (const auto& folder : folders_) {
        std::error_code ec;
        const auto canonical = std::filesystem::weakly_canonical(folder, ec);
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory order is unspecified; sorting keeps the report in the same order from run to
        // run.
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            if (auto r = AnimatorController::loadFile(f.string()); !r) problems.push_back(r.error);
    }
    return problems;
}

}  // namespace engine
