/*
 * Sums the playing voices into interleaved stereo, each scaled by its own volume, its channel's
 * settings, its bus and the master volume, then limits the result. Game-side calls edit the voice
 * and channel tables that mix() reads on the audio thread, so both sides take mutex_; findVoice()
 * and mixVoice() take no lock and rely on their caller holding it. mix() only marks a voice as
 * ended, and the next play() that gets as far as adding a voice sweeps it out. Ids come from
 * rising counters, so a stale id finds nothing rather than a newer voice.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The limiter is built from the parameter before the body corrects def_, so the fallback rate of
// 44100 has to appear in both places.
Mixer::Mixer(MixerDef def) : def_(def), limiter_(def.limiter, def.sampleRate > 0 ? def.sampleRate : 44100) {
    if (def_.sampleRate <= 0) def_.sampleRate = 44100;
    if (def_.maxVoices <= 0) def_.maxVoices = 1;
    voices_.reserve(static_cast<size_t>(def_.maxVoices));  // mix() never reallocates
}

ChannelId Mixer::createChannel() {
    std::lock_guard lock(mutex_);
    const ChannelId id{nextChannel_++};
    channels_.emplace(id.value, Channel{});
    return id;
}

void Mixer::destroyChannel(ChannelId channel) {
    std::lock_guard lock(mutex_);
    // Voices played without a channel carry a null channel id; without this check a null argument
    // would erase all of them.
    if (!channel) return;
    channels_.erase(channel.value);
    // The voices go with their channel: one left behind would be mixed as if it had none, losing
    // its mute, volume and pan.
    std::erase_if(voices_, [&](const Voice& v) { return v.channel == channel; });
}

void Mixer::setMuted(ChannelId channel, bool muted) {
    std::lock_guard lock(mutex_);
    if (auto it = channels_.find(channel.value); it != channels_.end()) it->second.muted = muted;
}

bool Mixer::muted(ChannelId channel) const {
    std::lock_guard lock(mutex_);
    auto it = channels_.find(channel.value);
    return it != channels_.end() && it->second.muted;
}

void Mixer::setVolume(ChannelId channel, float volume) {
    std::lock_guard lock(mutex_);
    // Non-finite input becomes silence, since std::clamp would let a NaN through into the mix. A
    // gain of 10 is stored as 4.
    if (auto it = channels_.find(channel.value); it != channels_.end())
        it->second.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 0.0f;
}

void Mixer::setBus(ChannelId channel, Bus bus) {
    std::lock_guard lock(mutex_);
    if (auto it = channels_.find(channel.value); it != channels_.end()) it->second.bus = bus;
}

Bus Mixer::bus(ChannelId channel) const {
    std::lock_guard lock(mutex_);
    auto it = channels_.find(channel.value);
    return it != channels_.end() ? it->second.bus : Bus::Effects;
}

void Mixer::setBusVolume(Bus bus, float volume) {
    std::lock_guard lock(mutex_);
    busVolume_[static_cast<int>(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float Mixer::busVolume(Bus bus) const {
    std::lock_guard lock(mutex_);
    return busVolume_[static_cast<int>(bus)];
}

float Mixer::volume(ChannelId channel) const {
    std::lock_guard lock(mutex_);
    auto it = channels_.find(channel.value);
    return it != channels_.end() ? it->second.volume : 0.0f;
}

void Mixer::setPan(ChannelId channel, float pan) {
    std::lock_guard lock(mutex_);
    if (auto it = channels_.find(channel.value); it != channels_.end())
        it->second.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
}

void Mixer::setIgnorePause(ChannelId channel, bool ignore) {
    std::lock_guard lock(mutex_);
    if (auto it = channels_.find(channel.value); it != channels_.end()) it->second.ignorePause = ignore;
}

void Mixer::stopChannel(ChannelId channel) {
    std::lock_guard lock(mutex_);
    if (!channel) return;
    std::erase_if(voices_, [&](const Voice& v) { return v.channel == channel; });
}

bool Mixer::isPlaying(ChannelId channel) const {
    std::lock_guard lock(mutex_);
    if (!channel) return false;
    // A paused voice still counts, because mix() skips it without marking it ended.
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.channel == channel && !v.ended; });
}

bool Mixer::hasChannel(ChannelId channel) const {
    std::lock_guard lock(mutex_);
    return channels_.count(channel.value) != 0;
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop, ChannelId channel) {
    // An empty clip would make the loop's wrap-around divide by a zero length, and mixSamples()
    // handles strides of 1 and 2 only.
    if (!clip || clip->frames() == 0 || clip->sampleRate <= 0 || (clip->channels != 1 && clip->channels != 2))
        return {};
    // Call the clock outside the lock: a clock of the caller's may read this mixer.
    std::function<double()> clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    const double now = clock ? clock() : -1.0;

    std::lock_guard lock(mutex_);
    bool channelMuted = false;
    if (channel) {
        auto it = channels_.find(channel.value);
        if (it == channels_.end()) return {};
        channelMuted = it->second.muted;
    }
    // Ended voices leave first, so that they do not count against the limit and cost a live
    // one-shot its place.
    std::erase_if(voices_, [](const Voice& v) { return v.ended; });
    if (voices_.size() >= static_cast<size_t>(def_.maxVoices)) {
        // Voices are kept in start order: the first one-shot is the oldest effect.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        // With nothing but loops left, the new sound is refused rather than cutting one of them
        // off.
        if (oldest == voices_.end()) return {};
        voices_.erase(oldest);
    }

    Voice voice;
    voice.id = VoiceId{nextVoice_++};
    voice.channel = channel;
    voice.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 0.0f;
    voice.loop = loop;
    // Built before the clip pointer is moved away, as it reads the name. With no clock the time is
    // the stream's: 22050 mixed frames at 44100 Hz give 0.5 s.
    PlayRecord record{clip->name, channel, loop,
                      now >= 0.0 ? now : static_cast<double>(streamFrames_) / def_.sampleRate, channelMuted};
    voice.clip = std::move(clip);
    voices_.push_back(std::move(voice));
    // A limit of 0 keeps no records; without this check pop_front() would run on an empty deque.
    if (def_.playRecords > 0) {
        if (played_.size() >= def_.playRecords) played_.pop_front();
        played_.push_back(std::move(record));
    }
    return voices_.back().id;
}

// The pointer goes into voices_, so it holds only under the caller's lock and until the vector
// next changes. An ended voice counts as gone although it is still stored.
Mixer::Voice* Mixer::findVoice(VoiceId id) {
    if (!id) return nullptr;
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    return it != voices_.end() && !it->ended ? &*it : nullptr;
}

const Mixer::Voice* Mixer::findVoice(VoiceId id) const { return const_cast<Mixer*>(this)->findVoice(id); }

void Mixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

bool Mixer::isPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return findVoice(voice) != nullptr;
}

void Mixer::setLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = findVoice(voice)) v->loop = loop;
}

double Mixer::position(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findVoice(voice);
    // Position counts clip frames, so it is divided by the clip's rate, not the output's: frame
    // 11025 of a 22050 Hz clip is 0.5 s.
    return v ? v->position / v->clip->sampleRate : 0.0;
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    def_.masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 0.0f;
}

int Mixer::limiterDelayFrames() const {
    std::lock_guard lock(mutex_);
    return limiter_.delayFrames();
}

void Mixer::setLimiter(LimiterDef def) {
    Limiter fresh(def, def_.sampleRate);  // allocates: outside the lock the audio thread waits on
    std::lock_guard lock(mutex_);
    def_.limiter = def;
    // The new limiter starts with an empty delay line, so frames still waiting in the old one are
    // dropped.
    limiter_ = std::move(fresh);
}

namespace {

float value(float s) { return s; }
float value(int16_t s) { return static_cast<float>(s) * AudioClip::kPcm16Scale; }

// A voice's samples added into `out` (stereo), from `position` on, in whichever form the clip
// keeps them.
template <class Sample>
void mixSamples(const Sample* s, size_t stride, size_t length, double step, float gainLeft, float gainRight,
                double& position, bool loop, bool& ended, float* out, int frames) {
    const double end = static_cast<double>(length);
    if (step == 1.0 && position == std::floor(position)) {
        // A clip at the output's rate, on a whole frame: no interpolation, and the samples the
        // general loop would give (its fraction is 0), in runs the compiler can vectorise.
        size_t at = static_cast<size_t>(position);
        int i = 0;
        while (i < frames) {
            // For length 100, at 90 and 30 frames on a loop, a run of 10 reaches the end, at wraps
            // to 0 and a run of 20 follows, leaving at 20. Without the loop the second pass stops
            // at 100.
            if (at >= length) {
                if (!loop) break;
                at = 0;
            }
            const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(frames - i), length - at));
            float* o = out + 2 * static_cast<size_t>(i);
            const Sample* in = s + at * stride;
            if (stride == 2) {
                for (int k = 0; k < n; ++k) {
                    o[2 * k] += value(in[2 * k]) * gainLeft;
                    o[2 * k + 1] += value(in[2 * k + 1]) * gainRight;
                }
            } else {
                for (int k = 0; k < n; ++k) {
                    o[2 * k] += value(in[k]) * gainLeft;
                    o[2 * k + 1] += value(in[k]) * gainRight;
                }
            }
            i += n;
            at += static_cast<size_t>(n);
        }
        // On a loop this may equal length, when the buffer filled exactly at the clip's end; the
        // next mix wraps it.
        position = static_cast<double>(at);
        if (!loop && position >= end) ended = true;
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (position >= end) {
            if (!loop) {
                ended = true;
                return;
            }
            // fmod keeps the overshoot, so position 100.25 in a clip of 100 frames goes on at 0.25
            // and the loop keeps its timing.
            position = std::fmod(position, end);
        }
        const size_t i0 = static_cast<size_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(i0));
        size_t i1 = i0 + 1;
        // The last frame has no successor: a loop blends into frame 0, a one-shot holds its last
        // sample.
        if (i1 >= length) i1 = loop ? 0 : i0;
        const float l0 = value(s[i0 * stride]), l1 = value(s[i1 * stride]);
        const float left = l0 + (l1 - l0) * frac;
        float right = left;
        if (stride == 2) {
            const float r0 = value(s[i0 * stride + 1]), r1 = value(s[i1 * stride + 1]);
            right = r0 + (r1 - r0) * frac;
        }
        out[2 * i] += left * gainLeft;
        out[2 * i + 1] += right * gainRight;
        position += step;
    }
    if (!loop && position >= end) ended = true;
}

}  // namespace

void Mixer::mixVoice(Voice& voice, const Channel* channel, float* out, int frames) {
    const AudioClip& clip = *voice.clip;
    const size_t length = clip.frames();
    const double end = static_cast<double>(length);
    // Clip frames per output frame: 0.5 for a 22050 Hz clip at 44100 Hz, so every second output
    // frame falls midway between two clip frames.
    const double step = static_cast<double>(clip.sampleRate) / def_.sampleRate;
    const bool silent = channel && channel->muted;
    float gain = voice.volume * def_.masterVolume;
    float pan = 0.0f;
    if (channel) {
        gain *= channel->volume * busVolume_[static_cast<int>(channel->bus)];
        pan = channel->pan;
    } else {
        gain *= busVolume_[static_cast<int>(Bus::Effects)];
    }

    if (silent || gain == 0.0f) {
        // Muted voices keep time so that unmuting resumes where the sound would be.
        voice.position += step * frames;
        // Position 90 plus 30 frames at step 1 in a clip of 100 gives 120: a loop goes on at 20, a
        // one-shot ends.
        if (voice.position >= end) {
            if (voice.loop) voice.position = std::fmod(voice.position, end);
            else voice.ended = true;
        }
        return;
    }

    // Pan only lowers the far side: 0.5 halves the left and leaves the right at full gain; at 0
    // both are full.
    const float gainLeft = gain * std::min(1.0f, 1.0f - pan);
    const float gainRight = gain * std::min(1.0f, 1.0f + pan);
    const size_t stride = static_cast<size_t>(clip.channels);
    if (clip.pcm16.empty())
        mixSamples(clip.samples.data(), stride, length, step, gainLeft, gainRight, voice.position, voice.loop,
                   voice.ended, out, frames);
    else
        mixSamples(clip.pcm16.data(), stride, length, step, gainLeft, gainRight, voice.position, voice.loop,
                   voice.ended, out, frames);
}

void Mixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        if (voice.ended) continue;
        const Channel* channel = nullptr;
        if (voice.channel) {
            auto it = channels_.find(voice.channel.value);
            if (it != channels_.end()) channel = &it->second;
        }
        // A skipped voice keeps its position, which is how a pause resumes in place. A voice
        // without a channel cannot opt out.
        if (paused_ && !(channel && channel->ignorePause)) continue;
        mixVoice(voice, channel, out, frames);
    }
    // Ended voices are dropped by the game thread (play, stop): freeing clips here would put
    // deallocation on the audio thread.
    limiter_.process(out, frames);
    // With the limiter disabled the sum of several voices can pass 1, so the output range is
    // enforced here in either case.
    for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Counted during a pause as well, so streamTime() follows the output rather than the sounds.
    streamFrames_ += static_cast<uint64_t>(frames);
}

const std::deque<PlayRecord>& Mixer::played() const { return played_; }

void Mixer::clearPlayed() {
    std::lock_guard lock(mutex_);
    played_.clear();
}

void Mixer::setClock(std::function<double()> clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

double Mixer::streamTime() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(streamFrames_) / def_.sampleRate;
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    // Ended voices may still be stored until a later play() or stop, so the vector's size would
    // count too many.
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; }));
}

}  // namespace engine
