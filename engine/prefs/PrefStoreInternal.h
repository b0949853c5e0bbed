#pragma once
// Internal to engine/prefs: what PrefStore's sources share (reading a file and parsing its text).
// Never include this from a header outside the folder.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace engine::prefs_detail {

namespace fs = std::filesystem;

constexpr size_t kMaxFileBytes = PrefStore::kMaxFileBytes;

inline std::string errnoText() { return std::strerror(errno); }

inline fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.string() + std::string(suffix));
}

// What reading one file gave.
struct FileRead {
    enum class Status { Missing, Ok, Damaged } status = Status::Missing;
    std::string problem;  // for Damaged: what was wrong, for the log line
    std::vector<std::pair<std::string, PrefStore::Entry>> values;
};

inline FileRead damaged(std::string problem) {
    FileRead r;
    r.status = FileRead::Status::Damaged;
    r.problem = std::move(problem);
    return r;
}

// Checks and converts the text of a preference file.
FileRead parseText(std::string_view text);

}  // namespace engine::prefs_detail
