// WAV files as the sound loader reads them.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = engine::WavFile::parse(std::span<const unsigned char>(data, size), "fuzz.wav", error);
    return 0;
}
