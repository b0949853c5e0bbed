#pragma once
// The jolt a blast gives the camera: strong close by, nothing past a few blast radii, dying out
// within a second. Plain maths, so the falloff is tested without a window.

#include <glm/vec3.hpp>

namespace engine {

struct CameraShakeDef {
    float maxOffset = 0.18f;     // metres of eye travel right at the blast
    float reachRadii = 4.f;      // no shake beyond this many blast radii
    float decaySeconds = 0.35f;  // time for the shake to fall to a third
};

// How hard a blast `distance` metres away, `age` seconds ago, shakes the eye (metres, 0 for none).
float cameraShakeAmplitude(float distance, float blastRadius, float age, const CameraShakeDef& def = {});

// The eye offset in camera space for that amplitude at clock time `seconds` (a fast, irregular wobble).
glm::vec3 cameraShakeOffset(float amplitude, float seconds);

}  // namespace engine
