#pragma once
// A sound emitter on a scene object. It owns one mixer channel: play() runs the main clip on
// it, playOneShot() layers effects beside it, and mute, volume and the global pause act on all
// of them. A source stops sounding when it is disabled, its object deactivated or destroyed.

#include "engine/audio/AudioIds.h"
#include "engine/core/Component.h"

#include <string>

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    std::string clip;          // clip name: <sounds>/<clip>.wav
    float volume = 1.f;        // linear gain of everything this source plays
    bool loop = false;         // the main clip starts over at its end
    bool mute = false;         // voices go on playing silently, so unmuting resumes in place
    bool playOnAwake = false;  // play() whenever the source is enabled on an active object
    bool music = false;        // on the mixer's music bus (the music volume); otherwise on effects

    ~AudioSource() override;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Stops this source's previous main voice and plays `clip`. Ignored, with one warning per
    // source, while the source is disabled or its object inactive.
    void play();
    // Stops every voice of this source, one-shots included.
    void stop();
    // Layers `clipName` at `volumeScale` times the source volume; never cuts another voice.
    void playOneShot(const std::string& clipName, float volumeScale = 1.f);
    // Reads the clip now, so that its first play does not read a file in the middle of a frame.
    void preload(const std::string& clipName);
    // Whether the main clip (of play()) is still sounding; paused counts as playing.
    bool isPlaying() const;
    // Whether any voice of this source, one-shots included, is still sounding.
    bool isSounding() const;

    void setMute(bool on);
    void setVolume(float gain);
    // The next play() uses it; a clip already playing goes on.
    void setClip(std::string name);
    // Also applies to the main voice already playing.
    void setLoop(bool on);

    ChannelId channel() const { return channel_; }
    VoiceId mainVoice() const { return main_; }  // the voice of the last play(); null after stop()
    // Pushes field values written directly (scene, game code) to the mixer; the system calls it.
    void syncFields();

private:
    bool ensureChannel();
    bool canPlay(const char* what);

    AudioSystem* system_ = nullptr;
    ChannelId channel_;
    VoiceId main_;
    float appliedVolume_ = -1.f;
    int appliedMute_ = -1;
    int appliedLoop_ = -1;
    int appliedMusic_ = -1;
    bool warnedInactive_ = false;
    bool listed_ = false;  // in the system's list of sounding sources
    friend class AudioSystem;
};

}  // namespace engine
