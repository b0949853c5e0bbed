#pragma once
// Small clips with known samples, so mixed output can be checked sample by sample.

#include "engine/audio/AudioClip.h"

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

namespace audiotest {

inline std::shared_ptr<engine::AudioClip> constantClip(const std::string& name, float value, size_t frames,
                                                       int rate = 44100) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->sampleRate = rate;
    clip->samples.assign(frames, value);
    return clip;
}

// Sample i is i / 1000, so a mixed sample tells exactly where in the clip a voice was.
inline std::shared_ptr<engine::AudioClip> rampClip(const std::string& name, size_t frames) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    for (size_t i = 0; i < frames; ++i) clip->samples.push_back(static_cast<float>(i) / 1000.0f);
    return clip;
}

// A fresh folder under the system temp dir, removed with the object.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        path = std::filesystem::temp_directory_path() / ("hunt-audio-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace audiotest
