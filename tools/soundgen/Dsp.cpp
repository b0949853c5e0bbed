/*
 * Generates and shapes mono sample buffers for synthesized sounds. Noise, tone and voice build a
 * buffer sample by sample, reading curves for pitch, cutoff and level and passing oscillators or
 * random numbers through filters. The remaining functions mix, scale, fade, filter or add reverb
 * to finished buffers in place. Oscillators and filters carry state from one sample to the next,
 * so samples must be fed in order, and a separate signal needs its own instance.
 */
#include "tools/soundgen/Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {

// Rounds to the nearest frame, so 100.6 frames become 101; negative times count as zero.
size_t framesFor(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate + 0.5); }
Buffer silence(double seconds) { return Buffer(framesFor(seconds), 0.0f); }

// A xorshift64* generator. The state must not be zero, since shifts and xors would keep it zero
// for good. The top 24 bits of the product fit a float exactly, so the result lies from 0 up to
// but not including 1.
float Rng::unit() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}
float Rng::bipolar() { return unit() * 2.0f - 1.0f; }

// Linear interpolation between points, which must be in ascending time order. Times outside the
// range hold the nearest end value, and an empty curve gives 0. With points (0, 0) and (1, 10), t
// = 0.25 gives 2.5. Two points at the same time make a jump: that time itself still gets the first
// one's value.
float Curve::at(double t) const {
    if (points_.empty()) return 0.0f;
    if (t <= points_.front().first) return points_.front().second;
    for (size_t i = 1; i < points_.size(); ++i) {
        const auto& [t1, v1] = points_[i];
        if (t <= t1) {
            const auto& [t0, v0] = points_[i - 1];
            const double span = t1 - t0;
            const float k = span > 0 ? static_cast<float>((t - t0) / span) : 1.0f;
            return v0 + (v1 - v0) * k;
        }
    }
    return points_.back().second;
}

// Computes coefficients only and leaves the filter's memory alone, so it can be called again in
// mid-signal to sweep the frequency.
void Biquad::set(Type type, float freq, float q, float gainDb) {
    // Stays below half the sample rate, where the formulas stop working, and keeps q above zero
    // because alpha divides by it.
    freq = std::clamp(freq, 10.0f, 0.45f * kRate);
    q = std::max(q, 0.05f);
    const float w = 2.0f * kPi * freq / kRate;
    const float cw = std::cos(w), sw = std::sin(w);
    const float alpha = sw / (2.0f * q);
    float b0, b1, b2, a0, a1, a2;
    switch (type) {
        case Type::Lowpass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Type::Highpass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Type::Bandpass:  // constant 0 dB peak gain
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            a0 = 1 + alpha;
            a1 = -2 * cw;
            a2 = 1 - alpha;
            break;
        case Type::HighShelf: {  // shelf slope S = 1 when q is 1/sqrt(2)
            // Dividing by 40 rather than 20 gives the square root of the gain; the shelf reaches a
            // squared. For 12 dB, a is about 2 and the top is raised about 4 times.
            const float a = std::pow(10.0f, gainDb / 40.0f), sa = 2.0f * std::sqrt(a) * alpha;
            b0 = a * ((a + 1) + (a - 1) * cw + sa);
            b1 = -2 * a * ((a - 1) + (a + 1) * cw);
            b2 = a * ((a + 1) + (a - 1) * cw - sa);
            a0 = (a + 1) - (a - 1) * cw + sa;
            a1 = 2 * ((a - 1) - (a + 1) * cw);
            a2 = (a + 1) - (a - 1) * cw - sa;
            break;
        }
        case Type::Peak:
        default: {
            const float a = std::pow(10.0f, gainDb / 40.0f);
            // At 0 dB a is 1, numerator and denominator match, and the signal passes unchanged.
            b0 = 1 + alpha * a;
            b1 = -2 * cw;
            b2 = 1 - alpha * a;
            a0 = 1 + alpha / a;
            a1 = -2 * cw;
            a2 = 1 - alpha / a;
            break;
        }
    }
    // Scaled so that a0 becomes 1, which is why process has no a0 term.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

float Biquad::process(float x) {
    // Transposed direct form II.
    const float y = b0_ * x + z1_;
    // Must come before the next line, because it needs the previous sample's z2_.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

// The coefficient stays between 0 and 1; a higher frequency brings it nearer 1, so the filter
// follows its input faster.
void OnePole::lowpass(float freq) { a_ = 1.0f - std::exp(-2.0f * kPi * std::max(freq, 1.0f) / kRate); }

namespace {
// Correction that rounds off a jump of height 2 at phase 0, over one sample on either side, to
// reduce aliasing. With dt = 0.01, t = 0.005 gives -0.25; it runs from -1 at the jump to 0 at t =
// dt. When dt is 0 neither branch is taken, so nothing divides by zero.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
}  // namespace

float Osc::next(float freq) {
    // Negative frequencies hold the phase still, and a step below 0.5 means one subtraction is
    // enough to wrap it.
    const float dt = std::clamp(freq / kRate, 0.0f, 0.49f);
    float out = 0.0f;
    switch (shape_) {
        case Shape::Sine: out = std::sin(2.0f * kPi * phase_); break;
        case Shape::Saw: out = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt); break;
        case Shape::Square: {
            out = phase_ < 0.5f ? 1.0f : -1.0f;
            out += polyBlep(phase_, dt);
            // The square falls at phase 0.5; shifting by half a turn puts that edge at 0, where
            // polyBlep expects it.
            out -= polyBlep(std::fmod(phase_ + 0.5f, 1.0f), dt);
            break;
        }
        case Shape::Triangle: {
            float sq = phase_ < 0.5f ? 1.0f : -1.0f;
            sq += polyBlep(phase_, dt);
            sq -= polyBlep(std::fmod(phase_ + 0.5f, 1.0f), dt);
            // Half a period sums to about 4 * 0.5 = 2, the swing from -1 to 1, whatever the pitch.
            // The leak lets any constant offset die away.
            tri_ = dt * sq * 4.0f + (1.0f - dt * 0.5f) * tri_;  // leaky integral of the square
            out = tri_;
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return out;
}

// Gives 1 at t = 0 and about 0.37 after tau seconds; the floor on tau avoids dividing by zero.
float expDecay(double t, double tau) { return t < 0 ? 0.0f : static_cast<float>(std::exp(-t / std::max(tau, 1e-6))); }
float softClip(float x) { return std::tanh(x); }
// Twelve notes make an octave: 69 gives 440 Hz and 81 gives 880.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Adds to what is there and lengthens dst with silence when src runs past its end.
void mixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
    const size_t at = framesFor(atSeconds);
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

// For loops: dst keeps its length. Four frames placed at 8 in a buffer of 10 land on 8, 9, 0 and
// 1.
void mixWrapped(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
    if (dst.empty()) return;
    const size_t at = framesFor(atSeconds);
    for (size_t i = 0; i < src.size(); ++i) dst[(at + i) % dst.size()] += src[i] * gain;
}

void normalize(Buffer& buf, float peak) {
    float m = 0.0f;
    for (float s : buf) m = std::max(m, std::abs(s));
    // Silence has no peak to scale by and stays as it is.
    if (m <= 0.0f) return;
    const float k = peak / m;
    for (float& s : buf) s *= k;
}

void fadeEdges(Buffer& buf, double inSeconds, double outSeconds) {
    const size_t in = std::min(buf.size(), framesFor(inSeconds));
    const size_t out = std::min(buf.size(), framesFor(outSeconds));
    // A fade of 4 frames multiplies by 0, 0.25, 0.5 and 0.75; the fade-out mirrors this, so the
    // very last sample becomes 0. Fades that overlap multiply together.
    for (size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Without wrap the buffer grows by roomSeconds to hold the tail; with wrap its length stays the
// same.
void reverb(Buffer& buf, float wet, float roomSeconds, bool wrap) {
    // Four parallel combs and two allpasses; delays are mutually prime-ish sample counts.
    const std::array<float, 4> combTimes{0.0297f, 0.0371f, 0.0411f, 0.0437f};
    const std::array<float, 2> allpassTimes{0.0050f, 0.0017f};
    // Chosen so that echoes fall to a thousandth, 60 dB down, in roughly roomSeconds: 0.35 s gives
    // about 0.5 per trip, and ten trips of 0.035 s make 0.001. The upper limit keeps the loop from
    // building up.
    const float feedback = std::clamp(std::pow(0.001f, 0.035f / std::max(roomSeconds, 0.05f)), 0.0f, 0.97f);
    const size_t n = buf.size();
    const size_t tail = wrap ? 0 : framesFor(roomSeconds);
    Buffer wetBuf(n + tail, 0.0f);
    // Loops run twice over the input so the tail that would fall off the end wraps around.
    const int passes = wrap ? 2 : 1;
    for (float t : combTimes) {
        const size_t d = static_cast<size_t>(t * kRate);
        Buffer line(d, 0.0f);
        size_t pos = 0;
        OnePole damp;
        damp.lowpass(5000.0f);
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t i = 0; i < wetBuf.size(); ++i) {
                const float in = i < n ? buf[i] : 0.0f;
                // Read before the slot is overwritten, which makes the delay exactly d samples.
                const float y = line[pos];
                line[pos] = in + damp.process(y) * feedback;
                pos = (pos + 1) % d;
                // With wrap, the first pass only fills the delay line, so the second starts with
                // the tail already sounding. The quarter gain averages the four combs.
                if (pass == passes - 1) wetBuf[i] += y * 0.25f;
            }
        }
    }
    // These run one after the other on the summed combs, thickening the echoes while leaving the
    // level of each frequency alone.
    for (float t : allpassTimes) {
        const size_t d = static_cast<size_t>(t * kRate);
        Buffer line(d, 0.0f);
        size_t pos = 0;
        for (size_t i = 0; i < wetBuf.size(); ++i) {
            const float x = wetBuf[i];
            const float y = line[pos] - 0.5f * x;
            line[pos] = x + 0.5f * y;
            pos = (pos + 1) % d;
            wetBuf[i] = y;
        }
    }
    buf.resize(n + tail, 0.0f);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += wetBuf[i] * wet;
}

void lowpass(Buffer& buf, float freq, float q) {
    Biquad f;
    f.set(Biquad::Type::Lowpass, freq, q);
    for (float& s : buf) s = f.process(s);
}

void highpass(Buffer& buf, float freq, float q) {
    Biquad f;
    f.set(Biquad::Type::Highpass, freq, q);
    for (float& s : buf) s = f.process(s);
}

Buffer noise(const NoiseDef& def) {
    Buffer out(framesFor(def.seconds));
    Rng rng(def.seed);
    Biquad filter;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Recomputing the filter every 32 samples saves work; index 0 is included, so it is set
        // before its first use.
        if (i % 32 == 0) filter.set(def.type, def.cutoff.at(t), def.q);
        out[i] = filter.process(rng.bipolar()) * def.amp.at(t);
    }
    return out;
}

Buffer tone(const ToneDef& def) {
    Buffer out(framesFor(def.seconds));
    Osc osc(def.shape);
    Osc lfo(Osc::Shape::Sine);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float f = def.pitch.at(t);
        // A depth of 0.05 swings the pitch 5 percent either way.
        if (def.vibratoDepth > 0) f *= 1.0f + def.vibratoDepth * lfo.next(def.vibratoHz);
        out[i] = osc.next(f) * def.amp.at(t);
    }
    return out;
}

// Builds a throat-like sound: a wavering saw is driven, mixed with breath noise, roughened and
// darkened, then sent through three formant filters. All random draws share one generator, so
// adding, removing or reordering a draw changes the samples after it even with the same seed.
Buffer voice(const VoiceDef& def) {
    Buffer out(framesFor(def.seconds));
    Rng rng(def.seed);
    Osc pulse(Osc::Shape::Saw);
    Osc vib(Osc::Shape::Sine);
    Osc flutter(Osc::Shape::Sine);
    OnePole wander;
    wander.lowpass(8.0f);
    OnePole flutterNoise;
    flutterNoise.lowpass(def.roughnessHz * 1.5f);
    std::array<Biquad, 3> formants;
    const std::array<float, 3> formantGain{1.0f, 0.6f, 0.3f};
    Biquad tilt;  // a throat is darker than a raw saw
    tilt.set(Biquad::Type::Lowpass, 3500.0f, 0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) {
            formants[0].set(Biquad::Type::Bandpass, def.f1.at(t), def.formantQ);
            formants[1].set(Biquad::Type::Bandpass, def.f2.at(t), def.formantQ);
            formants[2].set(Biquad::Type::Bandpass, def.f3.at(t), def.formantQ);
        }
        float f = def.pitch.at(t);
        // Low-passing the noise at 8 Hz leaves a slow but weak drift, which the factor 8 brings
        // back up.
        f *= 1.0f + def.jitter * 8.0f * wander.process(rng.bipolar());
        if (def.vibratoDepth > 0) f *= 1.0f + def.vibratoDepth * vib.next(def.vibratoHz);
        float src = pulse.next(f);
        src = softClip(src * def.drive) / std::max(1.0f, softClip(def.drive));
        src += def.breath * rng.bipolar();
        if (def.roughness > 0) {
            // Half regular flutter, half random: a growl is irregular.
            const float am = 0.5f * flutter.next(def.roughnessHz) + 2.0f * flutterNoise.process(rng.bipolar());
            // Maps am from -1..1 to a gain between 1 and 1 - roughness: with roughness 0.6 the
            // level moves between 1 and 0.4.
            src *= 1.0f - def.roughness * (0.5f + 0.5f * std::clamp(am, -1.0f, 1.0f));
        }
        src = tilt.process(src);
        float y = def.dry * src;
        // The formants work side by side on the same source and are added to the dry part, each
        // higher one quieter.
        for (size_t k = 0; k < formants.size(); ++k) y += formantGain[k] * formants[k].process(src);
        out[i] = y * def.amp.at(t);
    }
    return out;
}

}  // namespace soundgen
