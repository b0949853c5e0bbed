// The two music loops. Each is exactly a whole number of bars long, and everything that rings
// past the end (notes, reverb) is wrapped to the start, so the loop point is seamless.

#include "tools/soundgen/Sounds.h"

#include <array>
#include <cmath>

namespace soundgen {
namespace {

using Type = Biquad::Type;
using Chord = std::array<float, 3>;  // MIDI notes

Buffer pad(const Chord& chord, double seconds, float cutoff, Osc::Shape shape) {
    Buffer out = silence(seconds + 0.6);
    const Curve amp{{0, 0}, {0.35, 1}, {seconds - 0.1, 0.8f}, {seconds + 0.6, 0}};
    for (float note : chord) {
        for (float detune : {0.997f, 1.003f}) {
            Buffer n = tone({seconds + 0.6, midiToHz(note) * detune, amp, shape});
            mixInto(out, n, 0.0, 0.5f);
        }
    }
    lowpass(out, cutoff);
    return out;
}

Buffer pluck(float note, double seconds, double decay, Osc::Shape shape, float cutoff) {
    Buffer n = tone({seconds, midiToHz(note), 1.0f, shape});
    for (size_t i = 0; i < n.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        n[i] *= std::min(1.0f, static_cast<float>(t / 0.004)) * expDecay(t, decay);
    }
    lowpass(n, cutoff);
    return n;
}

Buffer kick(float gain) {
    Buffer k = tone({0.35, Curve{{0, 130.0f}, {0.06, 48.0f}}, 1.0f, Osc::Shape::Sine});
    for (size_t i = 0; i < k.size(); ++i) k[i] *= gain * expDecay(static_cast<double>(i) / kRate, 0.11);
    return k;
}

Buffer snare(uint64_t seed) {
    Buffer s = noise({0.2, Curve{{0, 1}, {0.2, 0}}, 1800.0f, 0.9f, Type::Bandpass, seed});
    for (size_t i = 0; i < s.size(); ++i) s[i] *= expDecay(static_cast<double>(i) / kRate, 0.06);
    Buffer body = tone({0.12, 190.0f, Curve{{0, 1}, {0.12, 0}}, Osc::Shape::Triangle});
    mixInto(s, body, 0.0, 0.4f);
    return s;
}

Buffer hat(uint64_t seed, double decay) {
    Buffer h = noise({0.08, 1.0f, 7000.0f, 0.7f, Type::Highpass, seed});
    for (size_t i = 0; i < h.size(); ++i) h[i] *= expDecay(static_cast<double>(i) / kRate, decay);
    return h;
}

}  // namespace

Buffer menuMusic() {
    // 120 BPM, 8 bars of 4/4: A minor, F, C, G, two bars each. 16 seconds.
    constexpr double beat = 0.5;
    constexpr int bars = 8;
    Buffer out = silence(bars * 4 * beat);
    const std::array<Chord, 4> chords{{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
    const std::array<float, 4> roots{45, 41, 36, 43};

    for (int c = 0; c < 4; ++c) {
        const double at = c * 8 * beat;
        mixWrapped(out, pad(chords[c], 8 * beat, 1600.0f, Osc::Shape::Saw), at, 0.10f);
        for (int b = 0; b < 16; ++b) {  // driving eighth-note bass, octave on the off-beats
            const float note = roots[c] + (b % 2 ? 12.0f : 0.0f);
            mixWrapped(out, pluck(note, 0.3, 0.12, Osc::Shape::Saw, 700.0f), at + b * beat / 2, 0.35f);
        }
        for (int s = 0; s < 16; ++s) {  // arpeggio over the chord, two octaves up
            const float note = chords[c][static_cast<size_t>(s % 3)] + 12.0f + (s % 6 >= 3 ? 12.0f : 0.0f);
            mixWrapped(out, pluck(note, 0.4, 0.15, Osc::Shape::Square, 3000.0f), at + s * beat / 2, 0.07f);
        }
    }
    for (int b = 0; b < bars * 4; ++b) {
        const double at = b * beat;
        if (b % 2 == 0) mixWrapped(out, kick(1.0f), at, 0.8f);
        if (b % 2 == 1) mixWrapped(out, snare(200u + static_cast<uint64_t>(b)), at, 0.35f);
        mixWrapped(out, hat(300u + static_cast<uint64_t>(b), 0.02), at, 0.1f);
        mixWrapped(out, hat(400u + static_cast<uint64_t>(b), 0.03), at + beat / 2, 0.14f);
    }
    reverb(out, 0.18f, 1.0f, true);
    for (float& s : out) s = softClip(s * 1.2f);
    normalize(out, 0.8f);
    return out;
}

Buffer levelMusic() {
    // 60 BPM, 4 bars of 4/4: D minor, B flat, F, C. Soft pads, a slow arpeggio and a light
    // pulse that keeps the hunt moving without pressing. 16 seconds.
    constexpr double beat = 1.0;
    constexpr int bars = 4;
    Buffer out = silence(bars * 4 * beat);
    const std::array<Chord, 4> chords{{{50, 53, 57}, {46, 50, 53}, {53, 57, 60}, {48, 52, 55}}};
    const std::array<float, 4> roots{38, 34, 41, 36};

    for (int c = 0; c < 4; ++c) {
        const double at = c * 4 * beat;
        mixWrapped(out, pad(chords[c], 4 * beat, 900.0f, Osc::Shape::Triangle), at, 0.16f);
        mixWrapped(out, pluck(roots[c], 3.8, 1.2, Osc::Shape::Sine, 400.0f), at, 0.45f);
        for (int s = 0; s < 8; ++s) {  // eighth notes rising through the chord
            const size_t idx = static_cast<size_t>(s % 4 == 3 ? 1 : s % 4);
            const float note = chords[c][idx] + 12.0f;
            mixWrapped(out, pluck(note, 1.2, 0.4, Osc::Shape::Sine, 2500.0f), at + s * beat / 2, 0.12f);
        }
    }
    for (int b = 0; b < bars * 4; ++b) {
        const double at = b * beat;
        if (b % 4 == 0) mixWrapped(out, kick(0.8f), at, 0.45f);
        mixWrapped(out, hat(500u + static_cast<uint64_t>(b), 0.04), at + beat / 2, 0.06f);  // shaker
    }
    reverb(out, 0.35f, 2.0f, true);
    normalize(out, 0.7f);
    return out;
}

}  // namespace soundgen
