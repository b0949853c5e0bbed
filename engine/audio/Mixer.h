#pragma once
// Mixes playing clips into a stereo float stream. Channels stand for audio sources (mute,
// volume, pan); voices are playing clips, and any number of them may share a channel, so
// one-shot effects layer instead of cutting each other. Every public call is thread-safe:
// the game thread plays and stops while an audio thread calls mix().

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioIds.h"
#include "engine/audio/Limiter.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// What a channel's gain is also scaled by: the music, or every other sound (the player's two
// volume settings).
enum class Bus : uint8_t { Effects, Music };

struct MixerDef {
    int sampleRate = 44100;     // Hz, of the output stream
    int maxVoices = 64;         // voices at once; past it a new effect replaces the oldest effect
    float masterVolume = 1.0f;  // linear gain
    LimiterDef limiter{};       // the master bus: headroom, then a look-ahead limiter
    size_t playRecords = 256;   // the latest plays kept in played(); older ones are dropped
};

// One call to play(), kept so headless runs and tests can see what sounded.
struct PlayRecord {
    std::string clip;
    ChannelId channel;
    bool loop = false;
    double time = 0.0;   // seconds on the mixer's clock (see setClock)
    bool muted = false;  // the channel was muted when it started, so nothing was heard
};

class Mixer {
public:
    explicit Mixer(MixerDef def = {});

    ChannelId createChannel();
    void destroyChannel(ChannelId channel);        // stops its voices
    void setMuted(ChannelId channel, bool muted);  // muted voices go on playing, silently
    bool muted(ChannelId channel) const;
    void setVolume(ChannelId channel, float volume);  // linear gain, clamped to [0, 4]
    float volume(ChannelId channel) const;
    void setPan(ChannelId channel, float pan);  // -1 left .. 1 right
    void setBus(ChannelId channel, Bus bus);    // a new channel is on Effects
    Bus bus(ChannelId channel) const;
    void setBusVolume(Bus bus, float volume);  // linear gain, clamped to [0, 1]; 1 at first
    float busVolume(Bus bus) const;
    // A channel that ignores the global pause keeps sounding while it is set (menu clicks).
    void setIgnorePause(ChannelId channel, bool ignore);
    void stopChannel(ChannelId channel);
    bool isPlaying(ChannelId channel) const;  // any voice of it not yet ended (paused counts)
    bool hasChannel(ChannelId channel) const;

    // Starts the clip on the channel (null channel = master only). Returns a null id when
    // there is nothing to play: no clip, an empty clip, an unknown channel, or every voice
    // busy with loops.
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false, ChannelId channel = {});
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    void setLoop(VoiceId voice, bool loop);
    double position(VoiceId voice) const;  // seconds into the clip; 0 for an ended voice

    // Global pause: voices hold their place and go on from it when the pause is cleared;
    // voices started while paused wait too.
    void setPaused(bool paused);
    bool paused() const;
    void setMasterVolume(float volume);

    // Fills `out` with `frames` interleaved stereo frames: the voices summed, then through the
    // master bus's limiter (under its ceiling, `limiterDelayFrames()` late), then clamped to [-1, 1].
    void mix(float* out, int frames);
    int limiterDelayFrames() const;
    // Another master bus (the old one's delayed samples are dropped); a disabled one passes the
    // voices' sum as it is.
    void setLimiter(LimiterDef def);

    // The latest plays, oldest first (at most `MixerDef::playRecords`, so a long game does not
    // grow); read on the thread that plays.
    const std::deque<PlayRecord>& played() const;
    void clearPlayed();
    // Clock stamped on play records; default: seconds of audio mixed so far.
    void setClock(std::function<double()> clock);

    int sampleRate() const { return def_.sampleRate; }
    double streamTime() const;  // seconds of audio mixed so far
    size_t voiceCount() const;

private:
    struct Channel {
        bool muted = false;
        bool ignorePause = false;
        float volume = 1.0f;
        float pan = 0.0f;
        Bus bus = Bus::Effects;
    };
    struct Voice {
        VoiceId id;
        ChannelId channel;
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in clip frames
        float volume = 1.0f;
        bool loop = false;
        bool ended = false;
    };

    Voice* findVoice(VoiceId id);
    const Voice* findVoice(VoiceId id) const;
    void mixVoice(Voice& voice, const Channel* channel, float* out, int frames);

    MixerDef def_;
    mutable std::mutex mutex_;
    std::unordered_map<uint32_t, Channel> channels_;
    std::vector<Voice> voices_;
    std::deque<PlayRecord> played_;
    Limiter limiter_;
    std::function<double()> clock_;
    uint32_t nextChannel_ = 1;
    uint32_t nextVoice_ = 1;
    uint64_t streamFrames_ = 0;
    bool paused_ = false;
    float busVolume_[2] = {1.0f, 1.0f};  // by Bus
};

}  // namespace engine
