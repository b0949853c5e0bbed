#pragma once
// A decoded sound: interleaved float samples in [-1, 1], mono or stereo.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int channels = 1;        // 1 = mono, 2 = stereo (interleaved)
    int sampleRate = 44100;  // Hz
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

}  // namespace engine
