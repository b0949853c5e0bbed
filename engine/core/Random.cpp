/*
 * Draws random values from one generator per session, so the same seed followed by the same raw
 * draws repeats the sequence. Integers, floats and sphere points all come from next(), so using
 * one shifts what the others return afterwards.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Session.h"

namespace engine {
namespace {

// xoshiro256** seeded through splitmix64: fast, and the same sequence on every platform.
struct Xoshiro {
    uint64_t s[4];
    void seed(uint64_t x) {
        // Spreads one seed over the four state words. The generator would be stuck at zero if all
        // four were zero; adding the constant before mixing keeps seed 0 clear of that.
        for (auto& v : s) {
            x += 0x9E3779B97F4A7C15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            v = z ^ (z >> 31);
        }
    }
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next() {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

// The session's generator; a session that never seeds it starts from seed 1.
struct Generator {
    Xoshiro x;
    Generator() { x.seed(1); }
};

Xoshiro& gen() { return Session::current().slot<Generator>().x; }

}  // namespace

void Random::seed(uint64_t seed) { gen().seed(seed); }
uint64_t Random::next() { return gen().next(); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the distance between two ints can overflow int. For -2 to 3 the span
    // is 5, and a raw draw of 13 gives -2 + 3 = 1.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(next() % span));
}

float Random::value() {
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

glm::vec3 Random::insideUnitSphere() {
    // Points in the cube's corners are rejected and redrawn, which keeps the accepted ones evenly
    // spread; the number of draws therefore varies per call.
    for (;;) {
        glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

}  // namespace engine
