#pragma once
// Clips by name, loaded on first use from `<folder>/<name>.wav`, searching the folders in order.

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class ClipLibrary {
public:
    explicit ClipLibrary(std::vector<std::filesystem::path> folders = {});

    // Every "sounds" folder of the assets (engine::Assets::folders), the build's generated
    // sounds among them.
    static std::vector<std::filesystem::path> defaultFolders();

    // The clip, loaded on first use; null for an unknown or unreadable name, which logs one
    // line naming the clip the first time it is asked for.
    std::shared_ptr<const AudioClip> get(std::string_view name);
    bool has(std::string_view name);  // loads like get(), without logging
    // Makes a clip available under its name, replacing any loaded one (tests, generated clips).
    void add(std::shared_ptr<const AudioClip> clip);
    void clear();  // forgets loaded clips and the names already reported

    const std::vector<std::filesystem::path>& folders() const { return folders_; }

private:
    std::shared_ptr<const AudioClip> load(const std::string& name, std::string& problem);

    std::vector<std::filesystem::path> folders_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    // Names that failed, with why; looked up again only after clear().
    std::unordered_map<std::string, std::string> missing_;
    std::unordered_set<std::string> reported_;  // names already logged
};

}  // namespace engine
