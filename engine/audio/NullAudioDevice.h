#pragma once
// Headless audio: never opens hardware, mixes on pump() and can keep what it mixed.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

#include <cstdint>
#include <vector>

namespace engine {

struct NullAudioDeviceDef {
    bool capture = false;           // keep the mixed samples (tests)
    double maxCaptureSeconds = 60;  // seconds kept at least; older samples are dropped in steps
    int blockFrames = 512;          // frames mixed per call into the mixer
};

class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(Mixer& mixer, NullAudioDeviceDef def = {});

    void pump(double seconds) override;
    bool isHardware() const override { return false; }
    std::string_view name() const override { return "null"; }

    uint64_t framesMixed() const { return framesMixed_; }
    float peak() const { return peak_; }  // largest absolute sample mixed so far
    void resetPeak() { peak_ = 0.0f; }
    const std::vector<float>& captured() const { return captured_; }  // interleaved stereo
    void clearCapture() { captured_.clear(); }

private:
    Mixer& mixer_;
    NullAudioDeviceDef def_;
    std::vector<float> block_;
    std::vector<float> captured_;
    double pending_ = 0.0;  // fraction of a frame carried to the next pump
    uint64_t framesMixed_ = 0;
    float peak_ = 0.0f;
};

}  // namespace engine
