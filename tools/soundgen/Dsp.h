#pragma once
// Small DSP kit for the sound generator: oscillators, noise, filters, envelopes and a voice
// model (pulse source through formant filters) that the animal calls are built from.
// Everything is deterministic: noise comes from seeded generators, never from the clock.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;  // Hz, every generated sound
constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;

size_t framesFor(double seconds);
Buffer silence(double seconds);

// xorshift64*: small, fast and the same on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    float unit();     // [0, 1)
    float bipolar();  // [-1, 1)

private:
    uint64_t state_;
};

// Piecewise-linear curve over time: points of (seconds, value), held flat past both ends.
class Curve {
public:
    Curve(float constant = 0.0f) : points_{{0.0, constant}} {}
    Curve(std::initializer_list<std::pair<double, float>> points) : points_(points) {}
    float at(double t) const;

private:
    std::vector<std::pair<double, float>> points_;
};

// RBJ cookbook biquad; coefficients may be changed while running.
class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass, Peak, HighShelf };
    void set(Type type, float freq, float q, float gainDb = 0.0f);
    float process(float x);

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

class OnePole {
public:
    void lowpass(float freq);
    float process(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1.0f, y_ = 0.0f;
};

// Phase-accumulating oscillator; saw and square are band-limited with polyBLEP.
class Osc {
public:
    enum class Shape { Sine, Saw, Square, Triangle };
    explicit Osc(Shape shape = Shape::Sine, float phase = 0.0f) : shape_(shape), phase_(phase) {}
    float next(float freq);

private:
    Shape shape_;
    float phase_;
    float tri_ = 0.0f;
};

float expDecay(double t, double tau);  // exp(-t / tau), 0 before t = 0
float softClip(float x);               // tanh
float midiToHz(float note);

void mixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f);
// Mixes `src` into a loop buffer, wrapping whatever runs past the end to the start.
void mixWrapped(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f);
void normalize(Buffer& buf, float peak);  // scales so the largest sample is `peak`
void fadeEdges(Buffer& buf, double inSeconds, double outSeconds);
void reverb(Buffer& buf, float wet, float roomSeconds, bool wrap = false);  // small Schroeder room
void lowpass(Buffer& buf, float freq, float q = 0.707f);
void highpass(Buffer& buf, float freq, float q = 0.707f);

// Filtered noise burst with an amplitude curve and a moving filter.
struct NoiseDef {
    double seconds = 0.2;
    Curve amp = 1.0f;
    Curve cutoff = 4000.0f;  // Hz
    float q = 0.707f;
    Biquad::Type type = Biquad::Type::Lowpass;
    uint64_t seed = 1;
};
Buffer noise(const NoiseDef& def);

// Tone with a pitch curve and an amplitude curve.
struct ToneDef {
    double seconds = 0.2;
    Curve pitch = 440.0f;  // Hz
    Curve amp = 1.0f;
    Osc::Shape shape = Osc::Shape::Sine;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the pitch
};
Buffer tone(const ToneDef& def);

// A throat: a pulse train with jitter and roughness through three formant filters.
struct VoiceDef {
    double seconds = 1.0;
    Curve pitch = 120.0f;  // Hz
    Curve amp = 1.0f;
    Curve f1 = 700.0f, f2 = 1200.0f, f3 = 2600.0f;  // formant centres, Hz
    float formantQ = 6.0f;
    float breath = 0.1f;        // aspiration noise, relative to the pulse
    float roughness = 0.0f;     // depth of the growl's amplitude flutter, 0..1
    float roughnessHz = 30.0f;  // flutter rate
    float jitter = 0.0f;        // random pitch wander, fraction of the pitch
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the pitch
    float drive = 1.0f;         // saturation before the formants (brassier when higher)
    float dry = 0.15f;          // unfiltered source mixed in
    uint64_t seed = 1;
};
Buffer voice(const VoiceDef& def);

}  // namespace soundgen
