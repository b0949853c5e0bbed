#pragma once
// One seedable generator per session for all of the game's randomness, so that a seed replays a run.

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void seed(uint64_t seed);
    static int range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    static float range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static glm::vec3 insideUnitSphere();
    static uint64_t next();  // raw 64 bits
};

}  // namespace engine
