#pragma once
// The master bus: the summed mix lowered by a fixed headroom, then a look-ahead peak limiter that
// keeps every sample under its ceiling. The gain comes down smoothly over the look-ahead before a
// peak arrives (no flat tops, no click) and goes back up over the release; a mix that stays under
// the ceiling passes untouched apart from the headroom and the look-ahead delay, so music alone
// never pumps.

#include <cstddef>
#include <vector>

namespace engine {

struct LimiterDef {
    bool enabled = true;              // off: the bus passes the mix as it was summed, with no delay
    float headroomDb = -3.0f;         // gain of the summed mix: a shot over music fits under the ceiling
    float ceilingDb = -1.0f;          // dBFS; no output sample goes above it
    float lookAheadSeconds = 0.003f;  // the gain starts down this long before a peak (also the delay)
    float releaseSeconds = 0.15f;     // time constant of the gain's way back up
};

class Limiter {
public:
    Limiter(LimiterDef def, int sampleRate);

    // Limits `frames` interleaved stereo frames in place. Runs on the audio thread: never allocates.
    void process(float* stereo, int frames);

    int delayFrames() const;                                     // how late a sample comes out
    float ceiling() const { return ceiling_; }                   // linear
    float headroom() const { return headroom_; }                 // linear
    float gain() const { return static_cast<float>(applied_); }  // reduction applied to the last frame

private:
    void processFrame(float& left, float& right);

    bool enabled_;
    float headroom_;
    float ceiling_;
    double release_;  // per-frame factor of the distance still to go back up to 1
    size_t window_;   // look-ahead, frames

    // The last `window_` input frames (delay line), their smoothed gains (for the running mean)
    // and, for the running minimum of the gains each needs, a monotonic queue.
    std::vector<float> delay_;
    std::vector<double> smoothed_;
    std::vector<size_t> minAt_;
    std::vector<double> minGain_;
    size_t minHead_ = 0, minSize_ = 0;
    size_t frame_ = 0;       // frames processed
    double sum_ = 0.0;       // of smoothed_
    double envelope_ = 1.0;  // gain before the running mean
    double applied_ = 1.0;
};

}  // namespace engine
