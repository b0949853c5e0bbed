#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float linear(float db, float fallback) { return std::isfinite(db) ? std::pow(10.0f, db / 20.0f) : fallback; }
}  // namespace

Limiter::Limiter(LimiterDef def, int sampleRate) : enabled_(def.enabled) {
    const double rate = sampleRate > 0 ? sampleRate : 44100;
    headroom_ = std::clamp(linear(def.headroomDb, 1.0f), 0.0f, 1.0f);
    ceiling_ = std::clamp(linear(def.ceilingDb, 1.0f), 0.01f, 1.0f);
    const double ahead = std::isfinite(def.lookAheadSeconds) ? std::clamp(double(def.lookAheadSeconds), 0.0, 0.05)
                                                             : 0.0;
    window_ = std::max<size_t>(1, static_cast<size_t>(std::lround(ahead * rate)));
    const double release = std::isfinite(def.releaseSeconds) ? std::max(double(def.releaseSeconds), 1e-4) : 0.15;
    release_ = std::exp(-1.0 / (release * rate));
    delay_.assign(2 * window_, 0.0f);
    smoothed_.assign(window_, 1.0);
    minAt_.assign(window_, 0);
    minGain_.assign(window_, 1.0);
    sum_ = static_cast<double>(window_);
}

int Limiter::delayFrames() const { return enabled_ ? static_cast<int>(window_ - 1) : 0; }

void Limiter::process(float* stereo, int frames) {
    if (!enabled_ || !stereo) return;
    for (int i = 0; i < frames; ++i) processFrame(stereo[2 * i], stereo[2 * i + 1]);
}

void Limiter::processFrame(float& left, float& right) {
    const size_t n = frame_++;
    const size_t slot = n % window_;
    const float l = left * headroom_, r = right * headroom_;
    const float peak = std::max(std::abs(l), std::abs(r));
    const double need = peak > ceiling_ ? double(ceiling_) / double(peak) : 1.0;

    // The smallest gain any frame of the look-ahead needs, by a monotonic queue (oldest first).
    if (minSize_ > 0 && minAt_[minHead_] + window_ <= n) {
        minHead_ = (minHead_ + 1) % window_;
        --minSize_;
    }
    while (minSize_ > 0 && minGain_[(minHead_ + minSize_ - 1) % window_] >= need) --minSize_;
    const size_t back = (minHead_ + minSize_) % window_;
    minAt_[back] = n;
    minGain_[back] = need;
    ++minSize_;

    // Down at once to what the window needs, back up slowly; then the mean over the window turns
    // the step down into a ramp that ends before the peak leaves the delay line. Each gain in the
    // mean is at most what the delayed frame needs, so the mean is too.
    envelope_ = std::min(minGain_[minHead_], 1.0 - (1.0 - envelope_) * release_);
    sum_ += envelope_ - smoothed_[slot];
    smoothed_[slot] = envelope_;
    if (slot == window_ - 1) {  // now and then, the sum afresh: no drift over a long run
        sum_ = 0.0;
        for (double g : smoothed_) sum_ += g;
    }
    applied_ = std::min(1.0, sum_ / static_cast<double>(window_));

    // The frame written window_ - 1 frames ago leaves the delay line now.
    delay_[2 * slot] = l;
    delay_[2 * slot + 1] = r;
    const size_t oldest = (slot + 1) % window_;
    left = static_cast<float>(delay_[2 * oldest] * applied_);
    right = static_cast<float>(delay_[2 * oldest + 1] * applied_);
}

}  // namespace engine
