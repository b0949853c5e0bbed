#include "tools/soundgen/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace soundgen {

namespace {
constexpr double kHop = 0.1;  // seconds between momentary readings

struct MeterDeleter {
    void operator()(ebur128_state* st) const { ebur128_destroy(&st); }
};

void check(int status, const char* call) {
    if (status != EBUR128_SUCCESS)
        throw std::runtime_error(std::string("libebur128: ") + call + " failed (" + std::to_string(status) + ")");
}
}  // namespace

float peakOf(const Buffer& buf) {
    float m = 0.0f;
    for (float s : buf) m = std::max(m, std::abs(s));
    return m;
}

float loudness(const Buffer& buf) {
    std::unique_ptr<ebur128_state, MeterDeleter> meter(ebur128_init(1, kRate, EBUR128_MODE_M));
    if (!meter) throw std::runtime_error("libebur128: cannot make a meter");
    // The meter starts from 400 ms of silence; read it after every whole hop, the last one padded
    // with silence, so that the windows are those that start at every 100 ms of the sound.
    const size_t hop = framesFor(kHop);
    Buffer chunk(hop);
    double loudest = -HUGE_VAL;
    for (size_t start = 0; start < buf.size(); start += hop) {
        const size_t n = std::min(hop, buf.size() - start);
        std::copy_n(buf.begin() + static_cast<std::ptrdiff_t>(start), n, chunk.begin());
        std::fill(chunk.begin() + static_cast<std::ptrdiff_t>(n), chunk.end(), 0.0f);
        check(ebur128_add_frames_float(meter.get(), chunk.data(), hop), "ebur128_add_frames_float");
        double momentary = -HUGE_VAL;
        check(ebur128_loudness_momentary(meter.get(), &momentary), "ebur128_loudness_momentary");
        loudest = std::max(loudest, momentary);
    }
    return std::isfinite(loudest) && loudest > -120.0 ? float(loudest) : -120.0f;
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
