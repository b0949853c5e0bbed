#pragma once
// Reads and writes RIFF/WAVE files: PCM 16-bit and IEEE float 32-bit, mono or stereo.

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

enum class WavFormat { Pcm16, Float32 };

class WavFile {
public:
    // Null on failure, with `error` naming the file and what is wrong with it.
    // The clip's name is the file's stem.
    static std::shared_ptr<const AudioClip> read(const std::filesystem::path& path, std::string& error);
    // Same, from bytes already in memory; `source` names them in errors.
    static std::shared_ptr<const AudioClip> parse(std::span<const unsigned char> bytes, const std::string& source,
                                                  std::string& error);
    // Samples outside [-1, 1] are clamped for PCM16. False with `error` when the file cannot be written.
    static bool write(const std::filesystem::path& path, const AudioClip& clip, WavFormat format, std::string& error);
};

}  // namespace engine
