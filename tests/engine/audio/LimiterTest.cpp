#include "engine/audio/Limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo: a sine on the left, the same at half level and inverted on the right.
std::vector<float> sine(double hz, float amplitude, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const float s = amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * i / kRate));
        out[2 * i] = s;
        out[2 * i + 1] = -0.5f * s;
    }
    return out;
}

float peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float s : v) p = std::max(p, std::abs(s));
    return p;
}

}  // namespace

TEST(Limiter, AMixUnderTheCeilingComesOutUntouchedButForHeadroomAndDelay) {
    Limiter limiter({}, kRate);
    ASSERT_GT(limiter.delayFrames(), 0);
    ASSERT_LT(limiter.delayFrames(), kRate / 100) << "a few milliseconds of look-ahead";
    const float loudest = 0.999f * limiter.ceiling() / limiter.headroom();
    const std::vector<float> in = sine(440.0, loudest, kRate);
    std::vector<float> out = in;
    // Blocks of every size give the same stream.
    size_t at = 0;
    for (int block : {1, 7, 512, 4096, 30000}) {
        const int n = std::min<int>(block, static_cast<int>(out.size() / 2 - at));
        limiter.process(out.data() + 2 * at, n);
        at += static_cast<size_t>(n);
    }
    limiter.process(out.data() + 2 * at, static_cast<int>(out.size() / 2 - at));

    const size_t delay = static_cast<size_t>(limiter.delayFrames());
    for (size_t i = 0; i < 2 * delay; ++i) ASSERT_EQ(out[i], 0.0f);
    for (size_t i = 2 * delay; i < out.size(); ++i)
        ASSERT_EQ(out[i], in[i - 2 * delay] * limiter.headroom()) << "sample " << i << ": the level was changed";
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(Limiter, ALoudBurstIsHeldUnderTheCeilingByAGainThatRampsAndRecovers) {
    LimiterDef def;
    Limiter limiter(def, kRate);
    const int delay = limiter.delayFrames();
    const int quiet = kRate / 2, burst = kRate / 20;
    // Quiet music, then four times full scale for 50 ms (many shots at once), then music again.
    std::vector<float> in = sine(220.0, 0.2f, quiet + burst + kRate);
    const std::vector<float> loud = sine(1000.0, 4.0f, burst);
    std::copy(loud.begin(), loud.end(), in.begin() + 2 * quiet);

    std::vector<float> out = in;
    std::vector<float> gains;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        limiter.process(out.data() + 2 * i, 1);
        gains.push_back(limiter.gain());
    }
    EXPECT_LE(peak(out), limiter.ceiling() * 1.0001f);

    // The burst's first frame leaves the delay line at quiet + delay: the gain is already on its way
    // down a look-ahead earlier, and moves by small steps, never at a jump.
    EXPECT_EQ(gains[size_t(quiet) - 1], 1.0f);
    EXPECT_LT(gains[size_t(quiet + delay / 2)], 1.0f);
    float largestStep = 0.0f;
    for (size_t i = 1; i < gains.size(); ++i) largestStep = std::max(largestStep, std::abs(gains[i] - gains[i - 1]));
    EXPECT_LE(largestStep, 1.0f / float(delay + 1) + 1e-6f);
    // Limited hard in the burst, back to nearly nothing a second later.
    EXPECT_LT(*std::min_element(gains.begin(), gains.end()), 0.35f);
    EXPECT_GT(gains.back(), 0.99f);
}
