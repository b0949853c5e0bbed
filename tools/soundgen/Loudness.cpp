/*
 * Measures how loud a buffer sounds and brings buffers to a wanted loudness. loudness filters a
 * copy and finds its loudest window. levelTo renders each try from an untouched copy, measures the
 * result and corrects the gain, stopping when it is close enough or after six passes.
 */
#include "tools/soundgen/Loudness.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {
constexpr double kWindow = 0.4;  // seconds
constexpr double kHop = 0.1;     // seconds

Buffer kWeighted(const Buffer& in) {
    Biquad shelf, cut;
    shelf.set(Biquad::Type::HighShelf, 1681.97f, 0.7071f, 4.0f);
    cut.set(Biquad::Type::Highpass, 38.13f, 0.5003f);
    Buffer out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = cut.process(shelf.process(in[i]));
    return out;
}
}  // namespace

float peakOf(const Buffer& buf) {
    float m = 0.0f;
    for (float s : buf) m = std::max(m, std::abs(s));
    return m;
}

float loudness(const Buffer& buf) {
    const Buffer k = kWeighted(buf);
    const size_t window = framesFor(kWindow), hop = framesFor(kHop);
    // Running sums of squares make every window cost the same.
    std::vector<double> sums(k.size() + 1, 0.0);
    for (size_t i = 0; i < k.size(); ++i) sums[i + 1] = sums[i] + double(k[i]) * k[i];
    double loudest = 0.0;
    for (size_t start = 0;; start += hop) {
        const size_t end = std::min(k.size(), start + window);
        // Dividing by the full window makes a 0.1 s sound read about 6 dB below 0.4 s at the same
        // level.
        loudest = std::max(loudest, (sums[end] - sums[std::min(start, k.size())]) / double(window));
        if (end >= k.size()) break;
    }
    return loudest > 1e-12 ? float(-0.691 + 10.0 * std::log10(loudest)) : -120.0f;
}

void levelTo(Buffer& buf, float targetLufs, float peak) {
    if (loudness(buf) <= -120.0f) return;
    const Buffer dry = buf;
    float gainDb = targetLufs - loudness(buf);
    for (int pass = 0; pass < 6; ++pass) {
        const float g = std::pow(10.0f, gainDb / 20.0f);
        for (size_t i = 0; i < buf.size(); ++i) {
            const float x = dry[i] * g;
            // Linear up to 80 % of the ceiling, then a tanh knee that never passes it.
            const float knee = 0.8f * peak, room = peak - knee, a = std::abs(x);
            // With peak 0.89 the knee is 0.712 and room 0.178, so x = 1.068 becomes 0.712 + 0.178
            // * tanh(2), about 0.884.
            buf[i] = a <= knee ? x : std::copysign(knee + room * std::tanh((a - knee) / room), x);
        }
        const float error = targetLufs - loudness(buf);
        if (std::abs(error) < 0.1f) break;
        // Limiting takes loudness away, so the shortfall is added to the gain and the dry copy
        // rendered again, which avoids limiting twice.
        gainDb += error;
    }
}

}  // namespace soundgen
