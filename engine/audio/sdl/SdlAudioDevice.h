#pragma once
// The sound card through SDL2: SDL's audio thread pulls the stream from the mixer.
// Only the windowed game links this; headless builds use NullAudioDevice.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

#include <cstdint>
#include <memory>

namespace engine {

struct SdlAudioDeviceDef {
    int bufferFrames = 1024;  // frames per callback; smaller is lower latency, more wakeups
};

class SdlAudioDevice : public AudioDevice {
public:
    // The SDL device, or, if SDL audio cannot open, a NullAudioDevice after one log line.
    static std::unique_ptr<AudioDevice> open(Mixer& mixer, SdlAudioDeviceDef def = {});
    ~SdlAudioDevice() override;

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void pump(double) override {}  // SDL's thread pulls on its own
    bool isHardware() const override { return true; }
    std::string_view name() const override { return "sdl"; }

private:
    SdlAudioDevice(Mixer& mixer, uint32_t device, bool ownsSubsystem);
    static void callback(void* self, uint8_t* stream, int bytes);

    Mixer& mixer_;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
