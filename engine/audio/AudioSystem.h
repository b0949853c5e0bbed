#pragma once
// The world's audio: the mixer, the clip library and the output device. Headless it mixes into
// a NullAudioDevice pumped each frame by the unscaled frame time (sound ignores the time scale);
// the windowed app installs the SDL device with useDevice().

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/core/World.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;

class AudioSystem : public WorldSystem {
public:
    static constexpr FramePhase kPhase = FramePhase::Audio;

    AudioSystem();
    ~AudioSystem() override;

    // Applies the global pause and source fields, then advances the device by Time::unscaledDelta().
    void beforeFrame(World& world) override;

    // Replaces the output device; null goes back to the null device. Open it on mixer().
    void useDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }
    Mixer& mixer() { return mixer_; }
    ClipLibrary& clips() { return clips_; }
    // The latest voices started in this world, in order (tests and reports read it).
    const std::deque<PlayRecord>& played() const { return mixer_.played(); }

private:
    friend class AudioSource;
    void startedSounding(AudioSource* s);  // it has a voice now: its fields are followed each frame
    void remove(AudioSource* s);

    Mixer mixer_;  // declared before the device: the device mixes from it until it closes
    ClipLibrary clips_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sounding_;  // sources that had a voice at the last look
};

}  // namespace engine
