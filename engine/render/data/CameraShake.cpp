/*
 * Computes how strongly a blast shakes the eye, then turns that amplitude into a wobbling offset.
 */
#include "engine/render/data/CameraShake.h"

#include <algorithm>
#include <cmath>

namespace engine {

float cameraShakeAmplitude(float distance, float blastRadius, float age, const CameraShakeDef& def) {
    // The negated comparisons also turn away NaN.
    if (!(age >= 0.f) || !(distance >= 0.f) || blastRadius <= 0.f) return 0.f;
    const float reach = blastRadius * def.reachRadii;
    const float near = std::clamp(1.f - distance / reach, 0.f, 1.f);
    // With radius 5 and the defaults, reach is 20, so distance 10 at age 0 gives 0.18 * 0.25 =
    // 0.045.
    return def.maxOffset * near * near * std::exp(-age / def.decaySeconds);
}

glm::vec3 cameraShakeOffset(float amplitude, float seconds) {
    // Incommensurate frequencies, so the wobble never settles into a visible loop.
    return amplitude * glm::vec3(std::sin(seconds * 47.f) * 0.8f + std::sin(seconds * 91.f) * 0.2f,
                                 std::sin(seconds * 61.f + 1.3f) * 0.7f + std::sin(seconds * 113.f) * 0.3f, 0.f);
}

}  // namespace engine
