/*
 * Synthesizes the sound effects from oscillators, filtered noise and the formant voice model, and
 * hands out the table that names them. A generator builds its layers as separate buffers, shapes
 * them with curves or exponential decays, mixes them at fixed times and, for many sounds,
 * saturates the sum or adds a room. Each effect ends in finish, which sets fades, loudness and
 * peak, so the gains before it decide only the balance of the layers and how hard softClip is
 * driven. The two music loops enter the table directly and skip finish. Noise seeds are constants
 * and the generators share no mutable state, so they can run in any order.
 */
#include "tools/soundgen/Sounds.h"

#include "tools/soundgen/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {
namespace {

using Type = Biquad::Type;
// Ceiling handed to levelTo. Its limiter is linear up to 80 % of this, about 0.71, and bends
// anything above that towards 0.89.
constexpr float kPeak = 0.89f;  // -1 dBFS: loud but never clipped

// Every sound is set by its loudness (LUFS, see Loudness.h), not its peak: the player's own shots
// and blasts sit well above any animal call, cues in between, footsteps under everything.
namespace lufs {
constexpr float Blast = -8.f;
constexpr float Shot = -10.f;
// Shots a tenth of a second apart overlap, because one smgShot lasts 0.32 s: about three sound at
// once, hence the lower target than Shot.
constexpr float RapidShot = -11.f;  // the submachine gun fires ten a second
constexpr float Cue = -14.f;        // win, game over
constexpr float Ui = -16.f;         // coin, reload, pain
constexpr float Click = -20.f;
constexpr float Call = -19.f;  // animal calls and death cries
constexpr float Step = -24.f;
}  // namespace lufs

// The order matters. The filter goes first so that the fades bring the ends to zero and not to an
// offset, and levelTo goes last because it must measure the faded sound and because filtering
// after its limiter could lift peaks over kPeak again. A silent buffer passes through without
// gain, since levelTo returns early on it.
Buffer finish(Buffer b, float targetLufs, double fadeOut = 0.01) {
    highpass(b, 25.0f);  // saturated voices pick up DC offset
    fadeEdges(b, 0.001, fadeOut);
    levelTo(b, targetLufs, kPeak);
    return b;
}

// A gunshot: a bright crack, a low body thump and a noisy room tail.
struct ShotDef {
    // The initializers below are positional, so a field added or moved here silently shifts their
    // numbers. Only trailing fields with a default may be left out.
    double seconds;
    float crackCutoff;  // Hz
    double crackDecay;  // s
    float thumpFrom, thumpTo;
    double thumpDecay;
    double tailDecay;
    float tailGain;
    float room;  // reverb size, s
    uint64_t seed;
    // The member shares its name with the namespace. A name before :: is looked up among
    // namespaces and types only, so lufs::Shot still finds the constant.
    float lufs = lufs::Shot;
};

// Layers three sources that start together, saturates the sum, then adds the room. The result is
// already finished, so a caller that changes it has to call finish again, as sniperShot does.
Buffer shot(const ShotDef& d) {
    Buffer out = silence(d.seconds);
    const double end = d.seconds;
    // The amplitude curve is flat at 1; the shape comes from the decay in the loop below. The
    // cutoff drops to 30 % within 50 ms, for the pistol from 7000 to 2100 Hz, so the crack darkens
    // as it fades.
    Buffer crack = noise({end, Curve{{0, 1}, {0.002, 1}}, Curve{{0, d.crackCutoff}, {0.05, d.crackCutoff * 0.3f}}, 0.8f,
                          Type::Lowpass, d.seed});
    for (size_t i = 0; i < crack.size(); ++i) crack[i] *= expDecay(static_cast<double>(i) / kRate, d.crackDecay);
    mixInto(out, crack, 0.0, 1.0f);

    // The pitch falls over the first 80 ms and then holds. For the pistol, 40 ms in, it is halfway
    // from 180 to 60 Hz, at 120 Hz, with the level down to exp(-0.04 / 0.05), about 0.45.
    Buffer thump = tone({end, Curve{{0, d.thumpFrom}, {0.08, d.thumpTo}}, 1.0f, Osc::Shape::Sine});
    for (size_t i = 0; i < thump.size(); ++i) thump[i] *= expDecay(static_cast<double>(i) / kRate, d.thumpDecay);
    mixInto(out, thump, 0.0, 0.9f);

    // A different seed from the crack's, so that the two layers are not the same noise. An offset
    // of 7 also keeps the tails off the seeds 11 to 14 that the cracks of the four guns use.
    Buffer tail = noise({end, 1.0f, Curve{{0, 2500.0f}, {end, 300.0f}}, 0.7f, Type::Lowpass, d.seed + 7});
    for (size_t i = 0; i < tail.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A 4 ms ramp keeps the tail out of the crack's attack: at 2 ms it is still at half of its
        // decay curve.
        tail[i] *= std::min(1.0f, static_cast<float>(t / 0.004)) * expDecay(t, d.tailDecay);
    }
    mixInto(out, tail, 0.0, d.tailGain);
    // Squeezes the layers together: a sum of 0.5 becomes tanh(0.9), about 0.72, and 1.5 becomes
    // tanh(2.7), about 0.99, so a ratio of 3 shrinks to about 1.4. This comes before the reverb so
    // that the room itself is not distorted.
    for (float& s : out) s = softClip(s * 1.8f);
    reverb(out, 0.25f, d.room);
    // Fixes the length whatever the reverb did to it. It must come before finish, or the fade-out
    // would lie in a part that is cut off.
    out.resize(framesFor(d.seconds));
    return finish(std::move(out), d.lufs, 0.05);
}

Buffer pistolShot() { return shot({0.55, 7000, 0.018, 180, 60, 0.05, 0.06, 0.35f, 0.4f, 11}); }
Buffer rifleShot() { return shot({0.75, 9000, 0.025, 160, 50, 0.07, 0.12, 0.5f, 0.6f, 12}); }
Buffer smgShot() { return shot({0.32, 8000, 0.012, 220, 80, 0.03, 0.04, 0.3f, 0.25f, 13, lufs::RapidShot}); }
Buffer sniperShot() {
    Buffer b = shot({1.6, 10000, 0.03, 140, 38, 0.12, 0.25, 0.6f, 1.2f, 14});
    // A distant echo off the hills.
    Buffer echo = b;
    // The echo is a copy taken before mixing, so it holds the shot alone, and the filter dulls
    // only the copy.
    lowpass(echo, 1200.0f);
    mixInto(b, echo, 0.42, 0.25f);
    b.resize(framesFor(1.6));
    // Levelled a second time, because the added echo changes both the loudness and the peaks that
    // shot had set.
    return finish(std::move(b), lufs::Shot, 0.2);
}

Buffer grenadeExplosion() {
    const double len = 2.4;
    Buffer out = silence(len);
    Buffer boom = tone({len, Curve{{0, 90.0f}, {0.3, 32.0f}}, 1.0f, Osc::Shape::Sine});
    for (size_t i = 0; i < boom.size(); ++i) boom[i] *= expDecay(static_cast<double>(i) / kRate, 0.35);
    mixInto(out, boom, 0.0, 1.0f);
    Buffer rumble = noise({len, Curve{{0, 1}, {0.05, 1}, {len, 0}}, Curve{{0, 3000.0f}, {0.2, 600.0f}, {len, 150.0f}},
                           0.9f, Type::Lowpass, 21});
    for (size_t i = 0; i < rumble.size(); ++i) rumble[i] *= expDecay(static_cast<double>(i) / kRate, 0.5);
    mixInto(out, rumble, 0.0, 1.4f);
    // Debris: sparse clicks thinning out.
    Rng rng(22);
    for (int k = 0; k < 60; ++k) {
        // Squaring a uniform draw crowds the clicks towards the start: a draw of 0.5 lands at 0.05
        // + 0.25 * 1.4 = 0.4 s, so about half of them fall in the first 0.4 s. The latest possible
        // time stays below 1.45 s, which keeps the gain 1.5 - at positive.
        const double at = 0.05 + std::pow(rng.unit(), 2.0f) * 1.4;
        Buffer grain = noise({0.01, Curve{{0, 1}, {0.01, 0}}, 2500.0f + 3000.0f * rng.unit(), 2.0f, Type::Bandpass,
                              100u + static_cast<uint64_t>(k)});
        mixInto(out, grain, at, 0.4f * static_cast<float>(1.5 - at));
    }
    for (float& s : out) s = softClip(s * 2.0f);
    reverb(out, 0.3f, 1.5f);
    out.resize(framesFor(len));
    return finish(std::move(out), lufs::Blast, 0.3);
}

// A metallic click: a tick of noise and a short ring.
Buffer metalClick(float ring, uint64_t seed) {
    // The narrow band-pass at `ring` gives the noise a pitch. The sine added below sits at one and
    // a half times that, for 2800 Hz at 4200 Hz, so the two do not fuse into one plain note. The
    // result is not levelled; reload does that for the whole sequence.
    Buffer b = noise({0.06, Curve{{0, 1}, {0.004, 0.2f}, {0.06, 0}}, ring, 8.0f, Type::Bandpass, seed});
    Buffer r = tone({0.06, ring * 1.5f, Curve{{0, 0.3f}, {0.06, 0}}, Osc::Shape::Sine});
    mixInto(b, r, 0.0);
    return b;
}

Buffer reload() {
    Buffer out = silence(0.9);
    mixInto(out, metalClick(2800, 31), 0.02, 1.0f);  // magazine out
    // Runs from 0.25 to 0.43 s and so ends just before the click at 0.45 s. The rising band makes
    // it sound like a part sliding home.
    Buffer slide = noise(
        {0.18, Curve{{0, 0}, {0.05, 0.5f}, {0.18, 0}}, Curve{{0, 1500.0f}, {0.18, 4000.0f}}, 3.0f, Type::Bandpass, 32});
    mixInto(out, slide, 0.25, 0.8f);
    mixInto(out, metalClick(2200, 33), 0.45, 1.2f);  // magazine in
    mixInto(out, metalClick(3400, 34), 0.7, 1.0f);   // bolt
    return finish(std::move(out), lufs::Ui);
}

Buffer click() {
    Buffer b = tone({0.05, Curve{{0, 1800.0f}, {0.05, 1200.0f}}, 1.0f, Osc::Shape::Sine});
    // The decay is so short that at the end, 50 ms in, the level is about 0.002, and the closing
    // fade has hardly anything left to cut.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= expDecay(static_cast<double>(i) / kRate, 0.008);
    mixInto(b, noise({0.004, Curve{{0, 1}, {0.004, 0}}, 6000.0f, 0.7f, Type::Highpass, 41}), 0.0, 0.3f);
    return finish(std::move(b), lufs::Click, 0.005);
}

// A bell-ish ping: sine plus a soft octave and fifth, decaying.
Buffer ping(float freq, double len, double decay) {
    Buffer b = silence(len);
    const std::array<std::pair<float, float>, 3> partials{{{1.0f, 1.0f}, {2.0f, 0.35f}, {3.0f, 0.12f}}};
    for (auto [mult, gain] : partials) {
        Buffer p = tone({len, freq * mult, 1.0f, Osc::Shape::Sine});
        // Higher partials die sooner, as in a struck bell: with a decay of 0.18 s the second takes
        // 0.09 s and the third 0.06 s, which leaves a nearly pure sine at the end.
        for (size_t i = 0; i < p.size(); ++i) p[i] *= expDecay(static_cast<double>(i) / kRate, decay / mult);
        mixInto(b, p, 0.0, gain);
    }
    return b;
}

Buffer coin() {
    Buffer out = silence(0.6);
    mixInto(out, ping(987.8f, 0.1, 0.08), 0.0, 0.8f);    // B5, cut short by the next note
    mixInto(out, ping(1318.5f, 0.5, 0.18), 0.08, 1.0f);  // E6
    return finish(std::move(out), lufs::Ui, 0.05);
}

Buffer win() {
    Buffer out = silence(2.2);
    const float notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        Buffer n = tone({0.5, midiToHz(notes[i]), Curve{{0, 0}, {0.01, 1}, {0.5, 0}}, Osc::Shape::Square});
        lowpass(n, 3500.0f);
        // The notes start 0.12 s apart but last 0.5 s, so they overlap, and the last one, from
        // 0.36 s, is still sounding when the chord enters at 0.5 s.
        mixInto(out, n, 0.12 * i, 0.5f);
    }
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f}) {  // the final chord rings out
        Buffer n =
            tone({1.6, midiToHz(note), Curve{{0, 0}, {0.02, 1}, {0.4, 0.7f}, {1.6, 0}}, Osc::Shape::Saw, 5.0f, 0.004f});
        lowpass(n, 2500.0f);
        // The chord ends at 2.1 s, which leaves 0.1 s of the buffer for the reverb. Four sawtooth
        // notes sound at once, hence the lower gain than in the run before.
        mixInto(out, n, 0.5, 0.3f);
    }
    reverb(out, 0.3f, 0.8f);
    out.resize(framesFor(2.2));
    return finish(std::move(out), lufs::Cue, 0.2);
}

Buffer gameOver() {
    Buffer out = silence(2.6);
    const float notes[] = {67, 66, 65};  // G4 F#4 F4, then a long wobbling E4
    for (int i = 0; i < 3; ++i) {
        // Each note lasts 0.45 s but the next starts after 0.42 s, so the fall of one hides the
        // attack of the other and the line sounds joined.
        Buffer n = tone({0.45, midiToHz(notes[i]), Curve{{0, 0}, {0.03, 1}, {0.35, 0.8f}, {0.45, 0}}, Osc::Shape::Saw});
        lowpass(n, 1400.0f);
        mixInto(out, n, 0.42 * i, 0.6f);
    }
    // Starts at 1.26 s, the slot that a fourth note would have at 0.42 s spacing, and sags by 0.7
    // of a semitone while the vibrato runs.
    Buffer last = tone({1.3, Curve{{0, midiToHz(64)}, {1.3, midiToHz(63.3f)}},
                        Curve{{0, 0}, {0.05, 1}, {0.9, 0.7f}, {1.3, 0}}, Osc::Shape::Saw, 5.5f, 0.012f});
    lowpass(last, 1200.0f);
    mixInto(out, last, 1.26, 0.7f);
    reverb(out, 0.25f, 0.7f);
    out.resize(framesFor(2.6));
    return finish(std::move(out), lufs::Cue, 0.2);
}

Buffer pain() {
    // Fields that are not set keep the defaults of VoiceDef, here formantQ, drive, dry and the
    // vibrato. Changing a default there therefore changes this cry and the animal calls too.
    VoiceDef v;
    v.seconds = 0.45;
    v.pitch = Curve{{0, 170}, {0.1, 150}, {0.45, 105}};
    v.amp = Curve{{0, 0}, {0.03, 1}, {0.2, 0.8f}, {0.45, 0}};
    v.f1 = Curve{{0, 650}, {0.45, 550}};  // "uh"
    v.f2 = 1100.0f;
    v.f3 = 2450.0f;
    v.breath = 0.35f;
    v.roughness = 0.3f;
    v.roughnessHz = 40;
    v.jitter = 0.01f;
    v.seed = 51;
    return finish(voice(v), lufs::Ui, 0.05);
}

Buffer bearCall() {
    VoiceDef v;
    v.seconds = 1.6;
    v.pitch = Curve{{0, 70}, {0.4, 95}, {1.1, 85}, {1.6, 60}};
    v.amp = Curve{{0, 0}, {0.25, 1}, {1.1, 0.9f}, {1.6, 0}};
    v.f1 = Curve{{0, 400}, {0.5, 600}, {1.6, 450}};  // "aw"
    v.f2 = Curve{{0, 800}, {0.5, 950}, {1.6, 750}};
    v.f3 = 2200.0f;
    v.formantQ = 4.0f;
    v.breath = 0.6f;
    v.roughness = 0.8f;
    v.roughnessHz = 28;
    v.jitter = 0.03f;
    v.drive = 2.0f;
    v.seed = 61;
    Buffer b = voice(v);
    // A second saturation, after the formants, whereas drive acts before them. It thickens the
    // growl and evens out its flutter; finish sets the loudness afterwards, so a larger factor
    // makes the bear rougher, not louder.
    for (float& s : b) s = softClip(s * 3.0f);
    return finish(std::move(b), lufs::Call, 0.1);
}

Buffer boarCall() {
    // Three short snorting grunts, the last one squealing up.
    Buffer out = silence(1.0);
    for (int k = 0; k < 3; ++k) {
        VoiceDef v;
        // Set before the curves, because the amplitude curve below is built from it. The grunts
        // start 0.22 s apart, so a short one of 0.16 s leaves a gap of 0.06 s, and the long last
        // one runs from 0.44 to 0.79 s.
        v.seconds = k == 2 ? 0.35 : 0.16;
        v.pitch = k == 2 ? Curve{{0, 180}, {0.15, 420}, {0.35, 300}} : Curve{{0, 110}, {0.16, 90}};
        v.amp = Curve{{0, 0}, {0.02, 1}, {v.seconds * 0.6, 0.7f}, {v.seconds, 0}};
        v.f1 = k == 2 ? Curve{{0, 500}, {0.35, 900}} : Curve(450.0f);
        v.f2 = k == 2 ? Curve(1800.0f) : Curve(1000.0f);
        v.f3 = 2600.0f;
        v.breath = 0.9f;
        v.roughness = 0.6f;
        v.roughnessHz = 45;
        v.jitter = 0.04f;
        v.drive = 2.5f;
        v.seed = 70u + static_cast<uint64_t>(k);
        mixInto(out, voice(v), 0.22 * k, 1.0f);
    }
    return finish(std::move(out), lufs::Call, 0.05);
}

Buffer cowCall() {
    // "Mmm-ooo": the mouth opens after a closed, nasal start.
    VoiceDef v;
    v.seconds = 1.7;
    v.pitch = Curve{{0, 105}, {0.3, 125}, {1.1, 120}, {1.7, 95}};
    v.amp = Curve{{0, 0}, {0.2, 0.7f}, {0.5, 1}, {1.3, 0.85f}, {1.7, 0}};
    // The first formant waits at 250 Hz for 0.35 s and then climbs to 450 Hz at 0.7 s, passing 350
    // Hz halfway. This rise is what is heard as the opening mouth.
    v.f1 = Curve{{0, 250}, {0.35, 250}, {0.7, 450}, {1.7, 380}};
    v.f2 = Curve{{0, 900}, {0.35, 800}, {0.7, 850}, {1.7, 700}};
    v.f3 = Curve{{0, 2300}, {1.7, 2200}};
    v.formantQ = 7.0f;
    v.breath = 0.15f;
    v.roughness = 0.15f;
    v.roughnessHz = 18;
    v.jitter = 0.006f;
    v.vibratoHz = 4.0f;
    v.vibratoDepth = 0.01f;
    v.dry = 0.05f;
    v.seed = 81;
    return finish(voice(v), lufs::Call, 0.15);
}

Buffer elephantCall() {
    // A trumpet: a high, brassy, rising blare with a rough edge.
    VoiceDef v;
    v.seconds = 1.5;
    v.pitch = Curve{{0, 380}, {0.15, 560}, {0.9, 620}, {1.2, 580}, {1.5, 470}};
    v.amp = Curve{{0, 0}, {0.08, 1}, {1.1, 0.9f}, {1.5, 0}};
    v.f1 = 900.0f;
    v.f2 = 1600.0f;
    v.f3 = 3000.0f;
    // A low Q makes the formants wide, and together with the strong drive and half of the source
    // mixed in dry it lets the upper harmonics through, which gives the brassy tone.
    v.formantQ = 3.0f;
    v.breath = 0.25f;
    v.roughness = 0.35f;
    v.roughnessHz = 60;
    v.jitter = 0.01f;
    v.vibratoHz = 7.0f;
    v.vibratoDepth = 0.02f;
    v.drive = 4.0f;
    v.dry = 0.5f;
    v.seed = 91;
    Buffer b = voice(v);
    for (float& s : b) s = softClip(s * 2.5f);
    reverb(b, 0.2f, 0.8f);
    // Cuts the room back to the length of the voice. The voice has already faded to zero here, so
    // only reverb is lost, and the fade in finish smooths the cut.
    b.resize(framesFor(1.5));
    return finish(std::move(b), lufs::Call, 0.1);
}

Buffer lionCall() {
    // A roar: a low growl swelling and falling, full of noise.
    VoiceDef v;
    v.seconds = 2.2;
    v.pitch = Curve{{0, 60}, {0.5, 120}, {1.2, 105}, {2.2, 55}};
    v.amp = Curve{{0, 0}, {0.4, 1}, {1.3, 0.9f}, {2.2, 0}};
    v.f1 = Curve{{0, 450}, {0.6, 750}, {2.2, 500}};  // "aaah"
    v.f2 = Curve{{0, 900}, {0.6, 1200}, {2.2, 850}};
    v.f3 = 2500.0f;
    v.formantQ = 3.5f;
    v.breath = 0.8f;
    v.roughness = 0.9f;
    v.roughnessHz = 24;
    v.jitter = 0.04f;
    v.drive = 3.0f;
    v.dry = 0.3f;
    v.seed = 101;
    Buffer b = voice(v);
    for (float& s : b) s = softClip(s * 3.5f);
    // Takes off the harsh overtones that the saturation above has just added, so it has to follow
    // it. It precedes the reverb so that the room answers the darker sound.
    lowpass(b, 2200.0f);
    reverb(b, 0.2f, 1.0f);
    b.resize(framesFor(2.2));
    return finish(std::move(b), lufs::Call, 0.15);
}

Buffer rhinoCall() {
    // Two heavy snorts over a deep rumble.
    Buffer out = silence(1.1);
    for (int k = 0; k < 2; ++k) {
        Buffer snort = noise({0.25, Curve{{0, 0}, {0.02, 1}, {0.25, 0}}, Curve{{0, 700.0f}, {0.25, 400.0f}}, 1.5f,
                              Type::Bandpass, 110u + static_cast<uint64_t>(k)});
        // The snorts start at 0.05 and 0.45 s and last 0.25 s each, while the rumble runs from
        // 0.15 to 1.05 s and bridges the gap between them.
        mixInto(out, snort, 0.05 + 0.4 * k, 2.0f);
    }
    VoiceDef v;
    v.seconds = 0.9;
    v.pitch = Curve{{0, 55}, {0.4, 65}, {0.9, 45}};
    v.amp = Curve{{0, 0}, {0.1, 0.8f}, {0.9, 0}};
    v.f1 = 300.0f;
    v.f2 = 700.0f;
    v.f3 = 1800.0f;
    v.breath = 0.5f;
    v.roughness = 0.7f;
    v.roughnessHz = 20;
    v.jitter = 0.03f;
    v.drive = 2.5f;
    v.seed = 115;
    mixInto(out, voice(v), 0.15, 1.0f);
    // Saturating the whole mix and not the single layers makes the snorts press the rumble down
    // while they sound, which binds them into one animal.
    for (float& s : out) s = softClip(s * 2.0f);
    return finish(std::move(out), lufs::Call, 0.1);
}

Buffer stagCall() {
    // A rutting bellow: a hoarse groan pitched higher than a lion, in two heaves.
    Buffer out = silence(2.0);
    for (int k = 0; k < 2; ++k) {
        VoiceDef v;
        v.seconds = k == 0 ? 0.9 : 0.8;
        // The last point follows v.seconds while the earlier ones are fixed, so v.seconds must be
        // set first and stay above 0.4, the latest fixed time in the curves below, to keep their
        // points in order.
        v.pitch = Curve{{0, 150}, {0.3, 260}, {v.seconds, 140}};
        v.amp = Curve{{0, 0}, {0.1, 1}, {v.seconds * 0.7, 0.8f}, {v.seconds, 0}};
        v.f1 = Curve{{0, 500}, {0.4, 700}, {v.seconds, 450}};
        v.f2 = Curve{{0, 1000}, {0.4, 1150}, {v.seconds, 800}};  // "aah-oo"
        v.f3 = 2500.0f;
        v.formantQ = 5.0f;
        v.breath = 0.5f;
        v.roughness = 0.55f;
        v.roughnessHz = 35;
        v.jitter = 0.025f;
        v.drive = 2.0f;
        v.seed = 120u + static_cast<uint64_t>(k);
        // The first heave ends at 0.9 s and the second starts at 1.05 s, which leaves a breath of
        // 0.15 s. It ends at 1.85 s, with room for some reverb.
        mixInto(out, voice(v), k == 0 ? 0.0 : 1.05, 1.0f);
    }
    reverb(out, 0.2f, 1.0f);
    out.resize(framesFor(2.0));
    return finish(std::move(out), lufs::Call, 0.1);
}

Buffer wolfCall() {
    // A howl: a pure "ooo" rising, holding with vibrato and falling away.
    VoiceDef v;
    v.seconds = 2.6;
    v.pitch = Curve{{0, 330}, {0.5, 620}, {1.8, 600}, {2.6, 420}};
    v.amp = Curve{{0, 0}, {0.4, 0.9f}, {1.8, 1}, {2.6, 0}};
    v.f1 = Curve{{0, 400}, {0.5, 700}, {2.6, 500}};
    v.f2 = 1000.0f;
    v.f3 = 2700.0f;
    v.formantQ = 4.0f;
    v.breath = 0.08f;
    v.jitter = 0.004f;
    v.vibratoHz = 5.0f;
    v.vibratoDepth = 0.012f;
    // More than half of the unfiltered source, little breath and no roughness (the default of 0)
    // keep the tone clear. The low-pass below then removes the edge that the dry source brings.
    v.dry = 0.6f;
    v.seed = 131;
    Buffer b = voice(v);
    lowpass(b, 1800.0f);
    reverb(b, 0.35f, 1.6f);
    b.resize(framesFor(2.6));
    return finish(std::move(b), lufs::Call, 0.2);
}

Buffer animalDie() {
    // A falling groan, then the body hitting the ground.
    Buffer out = silence(1.3);
    VoiceDef v;
    v.seconds = 0.9;
    v.pitch = Curve{{0, 190}, {0.9, 65}};
    v.amp = Curve{{0, 0}, {0.05, 1}, {0.6, 0.6f}, {0.9, 0}};
    v.f1 = Curve{{0, 700}, {0.9, 400}};
    v.f2 = Curve{{0, 1200}, {0.9, 800}};
    v.f3 = 2400.0f;
    v.breath = 0.5f;
    v.roughness = 0.5f;
    v.roughnessHz = 30;
    v.jitter = 0.03f;
    v.drive = 2.0f;
    v.seed = 141;
    mixInto(out, voice(v), 0.0, 1.0f);
    Buffer thud = tone({0.3, Curve{{0, 110.0f}, {0.1, 45.0f}}, 1.0f, Osc::Shape::Sine});
    for (size_t i = 0; i < thud.size(); ++i) thud[i] *= expDecay(static_cast<double>(i) / kRate, 0.07);
    // The body lands at 0.85 s, when the groan has faded to a level of 0.1 but has not quite
    // ended, so no gap opens between them. The dust starts at the same moment.
    mixInto(out, thud, 0.85, 1.2f);
    Buffer dust = noise({0.25, Curve{{0, 1}, {0.25, 0}}, 600.0f, 0.7f, Type::Lowpass, 142});
    mixInto(out, dust, 0.85, 0.6f);
    return finish(std::move(out), lufs::Call, 0.05);
}

Buffer footstep() {
    // A step on earth and grass: a soft low thud and a short crunch.
    Buffer out = silence(0.25);
    Buffer thud = noise({0.12, Curve{{0, 0}, {0.005, 1}, {0.12, 0}}, 350.0f, 0.9f, Type::Lowpass, 151});
    mixInto(out, thud, 0.0, 2.0f);
    Rng rng(152);
    for (int k = 0; k < 12; ++k) {
        // Each grain takes two draws from the one generator, first its pitch and then its time.
        // Swapping them, or adding a draw, changes all the grains that follow.
        Buffer grain = noise({0.006, Curve{{0, 1}, {0.006, 0}}, 2000.0f + 2500.0f * rng.unit(), 1.5f, Type::Bandpass,
                              160u + static_cast<uint64_t>(k)});
        // Spreads the grains over 0.01 to 0.13 s, so that the crunch begins just after the thud
        // and may outlast it slightly.
        mixInto(out, grain, 0.01 + 0.12 * rng.unit(), 0.25f);
    }
    return finish(std::move(out), lufs::Step, 0.03);
}

}  // namespace

const std::vector<Sound>& sounds() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The entries name the functions without calling them: no sound is generated
    // here.
    static const std::vector<Sound> table{
        {"pistol_shot", pistolShot},
        {"rifle_shot", rifleShot},
        {"smg_shot", smgShot},
        {"sniper_shot", sniperShot},
        {"grenade_explosion", grenadeExplosion},
        {"reload", reload},
        {"click", click},
        {"coin", coin},
        {"win", win},
        {"game_over", gameOver},
        {"pain", pain},
        {"bear_call", bearCall},
        {"boar_call", boarCall},
        {"cow_call", cowCall},
        {"elephant_call", elephantCall},
        {"lion_call", lionCall},
        {"rhino_call", rhinoCall},
        {"stag_call", stagCall},
        {"wolf_call", wolfCall},
        {"animal_die", animalDie},
        {"footstep", footstep},
        {"menu_music", menuMusic},
        {"level_music", levelMusic},
    };
    return table;
}

}  // namespace soundgen
