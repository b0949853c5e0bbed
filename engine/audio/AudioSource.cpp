/*
 * Turns a component's plain fields and play calls into commands on one mixer channel.
 * ensureChannel() makes the channel on first need; play() and playOneShot() pass canPlay() and
 * then syncFields(), so a new voice starts with the current volume, mute and bus. The applied
 * copies hold what the mixer was last told, which keeps a repeated sync down to a few comparisons.
 * AudioSystem keeps raw pointers to sounding sources, so both onDestroy() and the destructor take
 * this one off its list.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace engine {

AudioSource::~AudioSource() {
    // Still set only if onDestroy() has not run since the channel was made: it nulls system_, so
    // the channel is not destroyed twice.
    if (system_) {
        system_->mixer().destroyChannel(channel_);
        system_->remove(this);
    }
}

bool AudioSource::ensureChannel() {
    if (channel_) return true;
    system_ = &world().system<AudioSystem>();
    channel_ = system_->mixer().createChannel();
    syncFields();
    return true;
}

// The applied ints start at -1, which matches neither 0 nor 1, so the first sync sends mute and
// bus whatever their values.
void AudioSource::syncFields() {
    if (!system_ || !channel_) return;
    Mixer& m = system_->mixer();
    if (volume != appliedVolume_) {
        m.setVolume(channel_, volume);
        appliedVolume_ = volume;
    }
    if (static_cast<int>(mute) != appliedMute_) {
        m.setMuted(channel_, mute);
        appliedMute_ = mute;
    }
    if (static_cast<int>(music) != appliedMusic_) {
        m.setBus(channel_, music ? Bus::Music : Bus::Effects);
        appliedMusic_ = music;
    }
    if (static_cast<int>(loop) != appliedLoop_) {
        // With no main voice there is nothing to change; play() hands the flag to the voice it
        // starts.
        if (main_) m.setLoop(main_, loop);
        appliedLoop_ = loop;
    }
}

void AudioSource::onCreate() {
    ensureChannel();
    // Read with the scene, not in the frame an animal first calls.
    preload(clip);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    if (!system_) return;
    system_->mixer().destroyChannel(channel_);
    system_->remove(this);
    system_ = nullptr;
    channel_ = {};
    main_ = {};
}

bool AudioSource::canPlay(const char* what) {
    if (isActiveAndEnabled() && ensureChannel()) return true;
    // A source that is off must stay silent, or it would sound on a hidden or dead object.
    if (!warnedInactive_) {
        warnedInactive_ = true;
        Log::warn(fmt::format("audio source on \"{}\": {} ignored: the source is disabled or its object inactive",
                              object().path(), what));
    }
    return false;
}

void AudioSource::play() {
    if (!canPlay("play()")) return;
    syncFields();
    Mixer& m = system_->mixer();
    // Comes before the empty check, so play() with the clip name cleared still ends the old main
    // voice; one-shots on the channel go on.
    if (main_) m.stop(main_);
    main_ = {};
    if (clip.empty()) return;  // nothing to play, as with no clip assigned
    // Noted before the clip is fetched, so the play is recorded even when loading fails and main_
    // comes back null.
    system_->notePlay(this, clip);
    main_ = m.play(system_->clips().get(clip), 1.f, loop, channel_);
    appliedLoop_ = loop;
    system_->startedSounding(this);
}

void AudioSource::stop() {
    if (system_ && channel_) system_->mixer().stopChannel(channel_);
    main_ = {};
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!canPlay("playOneShot()")) return;
    syncFields();
    if (!clipName.empty()) system_->notePlay(this, clipName);
    system_->mixer().play(system_->clips().get(clipName), volumeScale, false, channel_);
    system_->startedSounding(this);
}

void AudioSource::preload(const std::string& clipName) {
    if (clipName.empty() || !ensureChannel()) return;
    system_->clips().get(clipName);  // a missing clip is reported now, once, as a play would
}

// main_ keeps its id after the clip runs out; the mixer then finds no live voice under it and
// answers false.
bool AudioSource::isPlaying() const { return system_ && main_ && system_->mixer().isPlaying(main_); }

bool AudioSource::isSounding() const { return system_ && channel_ && system_->mixer().isPlaying(channel_); }

void AudioSource::setMute(bool on) {
    mute = on;
    syncFields();
}

void AudioSource::setVolume(float gain) {
    volume = gain;
    syncFields();
}

void AudioSource::setClip(std::string name) { clip = std::move(name); }

void AudioSource::setLoop(bool on) {
    loop = on;
    syncFields();
}

namespace {
const Registration<AudioSource> reg("AudioSource", [](auto& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
});
}

}  // namespace engine
