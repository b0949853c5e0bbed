#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem() : clips_(ClipLibrary::defaultFolders()) {
    // Play records carry real time: the game's clock, not the audio stream's.
    mixer_.setClock([] { return Time::realtime(); });
    mixer_.setPaused(AudioListener::pause());
    device_ = std::make_unique<NullAudioDevice>(mixer_);
}

AudioSystem::~AudioSystem() {
    device_.reset();  // stop any audio thread before the mixer goes
}

void AudioSystem::useDevice(std::unique_ptr<AudioDevice> device) {
    device_.reset();
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>(mixer_);
}

void AudioSystem::beforeFrame(World&) {
    // Another world may have changed the pause while this one was not the active one.
    if (mixer_.paused() != AudioListener::pause()) mixer_.setPaused(AudioListener::pause());
    // Fields written directly reach the voices they change; a silent source takes them at its
    // next play, so thousands of quiet animals cost nothing here.
    for (size_t i = 0; i < sounding_.size();) {
        AudioSource* s = sounding_[i];
        s->syncFields();
        if (s->isSounding()) {
            ++i;
            continue;
        }
        s->listed_ = false;
        sounding_[i] = sounding_.back();
        sounding_.pop_back();
    }
    device_->pump(Time::unscaledDelta());
}

void AudioSystem::startedSounding(AudioSource* s) {
    if (s->listed_) return;
    s->listed_ = true;
    sounding_.push_back(s);
}

void AudioSystem::notePlay(AudioSource* s, const std::string& clip) {
    if (sourcePlays_.size() >= kSourcePlays) sourcePlays_.pop_front();
    sourcePlays_.push_back({++sourcePlayCount_, &s->object(), clip});
}

void AudioSystem::remove(AudioSource* s) {
    if (!s->listed_) return;
    s->listed_ = false;
    std::erase(sounding_, s);
}

}  // namespace engine
