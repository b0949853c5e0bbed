#pragma once
// A decoded sound: interleaved samples in [-1, 1], mono or stereo. A 16-bit file keeps its
// samples as they are stored (`pcm16`, half the memory of floats: a level's clips are most of its
// heap); clips made in code and float files hold floats (`samples`). One of the two is empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int channels = 1;        // 1 = mono, 2 = stereo (interleaved)
    int sampleRate = 44100;  // Hz
    std::vector<float> samples;
    std::vector<int16_t> pcm16;  // sample / 32768

    static constexpr float kPcm16Scale = 1.0f / 32768.0f;  // a power of two: exact, as a division is

    size_t sampleCount() const { return pcm16.empty() ? samples.size() : pcm16.size(); }
    float sample(size_t i) const { return pcm16.empty() ? samples[i] : static_cast<float>(pcm16[i]) * kPcm16Scale; }
    // Every sample as a float (tools and tests).
    std::vector<float> floats() const {
        if (pcm16.empty()) return samples;
        std::vector<float> out(pcm16.size());
        for (size_t i = 0; i < pcm16.size(); ++i) out[i] = sample(i);
        return out;
    }
    size_t frames() const { return channels > 0 ? sampleCount() / static_cast<size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

}  // namespace engine
