#include "engine/audio/sdl/SdlAudioDevice.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <fmt/format.h>

namespace engine {

std::unique_ptr<AudioDevice> SdlAudioDevice::open(Mixer& mixer, SdlAudioDeviceDef def) {
    bool ownsSubsystem = false;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::warn(fmt::format("audio: SDL audio unavailable ({}); playing silently", SDL_GetError()));
            return std::make_unique<NullAudioDevice>(mixer);
        }
        ownsSubsystem = true;
    }

    // The callback needs the object and the object needs the device id: make the object first.
    auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mixer, 0, ownsSubsystem));
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(def.bufferFrames > 0 && def.bufferFrames <= 16384 ? def.bufferFrames : 1024);
    want.callback = &SdlAudioDevice::callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our float stereo stream to whatever the card takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        Log::warn(fmt::format("audio: cannot open an SDL audio device ({}); playing silently", SDL_GetError()));
        return std::make_unique<NullAudioDevice>(mixer);  // `device` quits the subsystem if it started it
    }
    device->device_ = id;
    SDL_PauseAudioDevice(id, 0);  // devices open paused
    return device;
}

SdlAudioDevice::SdlAudioDevice(Mixer& mixer, uint32_t device, bool ownsSubsystem)
    : mixer_(mixer), device_(device), ownsSubsystem_(ownsSubsystem) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::callback(void* self, uint8_t* stream, int bytes) {
    // Runs on SDL's audio thread: the mixer locks itself; nothing here may log or allocate.
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace engine
