#pragma once
// The world's audio: the mixer, the clip library and the output device. Headless it mixes into
// a NullAudioDevice pumped each frame by the unscaled frame time (sound ignores the time scale);
// the windowed app installs the SDL device with useDevice().

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;

// A clip that a source was asked to play, for what shows sounds as text (the captions). Kept
// whether the source is muted or the clip failed to load: the event happened all the same.
struct SourcePlay {
    uint64_t serial = 0;         // the world's count of source plays, from 1
    Handle<SceneObject> object;  // the source's object
    std::string clip;
};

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
    // The latest source plays, oldest first (at most kSourcePlays); a reader keeps the last
    // serial it saw and reads the ones after it.
    const std::deque<SourcePlay>& sourcePlays() const { return sourcePlays_; }
    static constexpr size_t kSourcePlays = 64;

private:
    friend class AudioSource;
    void startedSounding(AudioSource* s);  // it has a voice now: its fields are followed each frame
    void notePlay(AudioSource* s, const std::string& clip);
    void remove(AudioSource* s);

    Mixer mixer_;  // declared before the device: the device mixes from it until it closes
    ClipLibrary clips_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sounding_;  // sources that had a voice at the last look
    std::deque<SourcePlay> sourcePlays_;
    uint64_t sourcePlayCount_ = 0;
};

}  // namespace engine
