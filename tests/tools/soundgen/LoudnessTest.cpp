#include "tools/soundgen/Loudness.h"
#include "tools/soundgen/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace soundgen {
namespace {

Buffer sine(double seconds, float freq, float amplitude) {
    Buffer b(framesFor(seconds));
    for (size_t i = 0; i < b.size(); ++i) b[i] = amplitude * std::sin(2.f * kPi * freq * float(i) / float(kRate));
    return b;
}

TEST(Loudness, MeasuresLikeABroadcastMeter) {
    // The reference point of the scale: a full-scale 1 kHz tone reads -3 LUFS.
    EXPECT_NEAR(loudness(sine(1.0, 1000.f, 1.f)), -3.01f, 0.05f);
    // Half the amplitude is 6 dB down; a 100 ms blip fills a quarter of a window, 6 dB more.
    EXPECT_NEAR(loudness(sine(1.0, 1000.f, 0.5f)), -9.03f, 0.05f);
    EXPECT_NEAR(loudness(sine(0.1, 1000.f, 0.5f)), -15.05f, 0.1f);
    // The same blip at the end of a sound that is not a whole number of hops long still counts whole.
    Buffer late(framesFor(0.37), 0.f);
    const Buffer blip = sine(0.1, 1000.f, 0.5f);
    late.insert(late.end(), blip.begin(), blip.end());
    EXPECT_NEAR(loudness(late), loudness(blip), 0.1f);
    // The ear's weighting: deep rumble counts for less than the same level at 1 kHz.
    EXPECT_LT(loudness(sine(1.0, 30.f, 0.5f)), loudness(sine(1.0, 1000.f, 0.5f)) - 3.f);
    EXPECT_LE(loudness(Buffer(1000, 0.f)), -100.f);
}

TEST(Loudness, LevellingHitsTheTargetWithoutPassingThePeak) {
    // A spiky sound: clicks far above a quiet hum, as a gunshot's crack is above its body.
    Buffer b = sine(1.0, 200.f, 0.05f);
    for (size_t i = 0; i < b.size(); i += 4410) b[i] = 0.9f;
    levelTo(b, -12.f, 0.89f);
    EXPECT_NEAR(loudness(b), -12.f, 0.3f);
    EXPECT_LE(peakOf(b), 0.89f);
}

TEST(Loudness, ShotsAndBlastsStandOutOverEveryAnimalCall) {
    std::map<std::string, float> lufs;
    for (const Sound& s : sounds()) {
        if (s.name.ends_with("_music")) continue;  // slow to make, and mixed by its own volume
        const Buffer b = s.make();
        SCOPED_TRACE(s.name);
        EXPECT_LE(peakOf(b), 0.9f) << "over -1 dBFS";
        lufs[s.name] = loudness(b);
    }
    const char* shots[] = {"pistol_shot", "rifle_shot", "smg_shot", "sniper_shot", "grenade_explosion"};
    const char* calls[] = {"bear_call",  "boar_call", "cow_call",  "elephant_call", "lion_call",
                           "rhino_call", "stag_call", "wolf_call", "animal_die"};
    for (const char* shot : shots)
        for (const char* call : calls) EXPECT_GE(lufs.at(shot) - lufs.at(call), 6.f) << shot << " against " << call;
    // Calls sit together, so no species drowns out the others.
    float quietest = 0.f, loudest = -120.f;
    for (const char* call : calls) {
        quietest = std::min(quietest, lufs.at(call));
        loudest = std::max(loudest, lufs.at(call));
    }
    EXPECT_LE(loudest - quietest, 2.f);
    EXPECT_GT(lufs.at("grenade_explosion"), lufs.at("pistol_shot"));
    EXPECT_LT(lufs.at("footstep"), lufs.at("elephant_call"));
}

}  // namespace
}  // namespace soundgen
