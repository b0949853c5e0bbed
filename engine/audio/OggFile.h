#pragma once
// Reads Ogg Vorbis files (stb_vorbis): the web page ships its sounds compressed.

#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

class OggFile {
public:
    // Null on failure, with `error` naming the file and what is wrong with it. The clip's name is
    // the file's stem; its samples are floats as decoded.
    static std::shared_ptr<const AudioClip> read(const std::filesystem::path& path, std::string& error);
    // Same, from bytes already in memory; `source` names them in errors.
    static std::shared_ptr<const AudioClip> parse(std::span<const unsigned char> bytes, const std::string& source,
                                                  std::string& error);
};

}  // namespace engine
