/*
 * Resolves clip names to decoded audio and remembers both outcomes. load() does the work for get()
 * and has(): it answers from the loaded clips, then from the remembered failures, and only then
 * goes to the disk. get() adds the logging, has() stays quiet, and add() puts a clip in directly.
 * There is no lock here, so calls must not overlap between threads.
 */
#include "engine/audio/ClipLibrary.h"

#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

#include <system_error>

#include <fmt/format.h>

namespace engine {
namespace {

// A clip name is a file stem: nothing that could step outside the sound folders.
bool validName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

}  // namespace

ClipLibrary::ClipLibrary(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

std::vector<std::filesystem::path> ClipLibrary::defaultFolders() { return Assets::folders("sounds"); }

std::shared_ptr<const AudioClip> ClipLibrary::load(const std::string& name, std::string& problem) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    // The failure is kept with its text, so asking three times for a missing clip searches the
    // folders once.
    if (auto it = missing_.find(name); it != missing_.end()) {
        problem = it->second;
        return nullptr;
    }
    if (!validName(name)) {
        problem = fmt::format("audio: clip name '{}' is not a plain file name", name);
        missing_[name] = problem;
        return nullptr;
    }
    for (const auto& folder : folders_) {
        // WAV as the desktop build makes them, or Ogg Vorbis as the web page ships them.
        auto path = folder / (name + ".wav");
        // With an error_code the check does not throw on a file system error; such a path counts
        // as no file.
        std::error_code ec;
        const bool wav = std::filesystem::is_regular_file(path, ec);
        // Folder order comes before format: an .ogg in the first folder wins over a .wav in the
        // second.
        if (!wav) path = folder / (name + ".ogg");
        if (!wav && !std::filesystem::is_regular_file(path, ec)) continue;
        std::string error;
        auto clip = wav ? WavFile::read(path, error) : OggFile::read(path, error);
        if (!clip) {
            // A damaged file is not silently replaced by one further down the list.
            problem = fmt::format("audio: clip '{}' cannot be loaded: {}", name, error);
            missing_[name] = problem;
            return nullptr;
        }
        clips_[name] = clip;
        return clip;
    }
    std::string searched;
    for (const auto& folder : folders_) searched += (searched.empty() ? "" : ", ") + folder.string();
    problem = fmt::format("audio: unknown clip '{}' (no {}.wav or .ogg in {})", name, name,
                          searched.empty() ? "any sound folder" : searched);
    missing_[name] = problem;
    return nullptr;
}

std::shared_ptr<const AudioClip> ClipLibrary::get(std::string_view name) {
    const std::string key(name);
    std::string problem;
    auto clip = load(key, problem);
    // insert() reports true only for a new key, so a name is logged once; an earlier has() does
    // not use that up.
    if (!clip && reported_.insert(key).second) Log::warn(problem);
    return clip;
}

bool ClipLibrary::has(std::string_view name) {
    std::string problem;
    return load(std::string(name), problem) != nullptr;
}

void ClipLibrary::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    missing_.erase(clip->name);
    reported_.erase(clip->name);
    // std::move is only a cast, so the name is read before the assignment empties clip. Whoever
    // holds a replaced clip keeps it through their own shared_ptr.
    clips_[clip->name] = std::move(clip);
}

void ClipLibrary::clear() {
    clips_.clear();
    missing_.clear();
    reported_.clear();
}

}  // namespace engine
