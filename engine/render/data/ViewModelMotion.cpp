#include "engine/render/data/ViewModelMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
float smooth(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}
}  // namespace

ViewModelOffset viewModelMotion(const ViewModelInput& in) {
    ViewModelOffset out;
    const float steady = 1.f - 0.85f * std::clamp(in.aim, 0.f, 1.f);  // aimed, the gun barely moves
    // Breathing: a slow figure of eight of a few millimetres.
    out.position.x += 0.004f * std::sin(in.seconds * 1.1f) * steady;
    out.position.y += 0.003f * std::sin(in.seconds * 2.2f) * steady;
    // Steps: side to side once per stride, down on every footfall.
    const float walk = std::clamp(in.walk, 0.f, 1.f);
    const float bob = (in.running ? 0.03f : 0.012f) * walk * steady;
    out.position.x += bob * std::sin(in.stride);
    out.position.y -= bob * 0.6f * std::abs(std::cos(in.stride));
    out.rollDegrees += (in.running ? 4.f : 1.5f) * walk * steady * std::sin(in.stride);
    // Recoil: straight back and the muzzle up, falling off with the kick.
    const float kick = std::clamp(in.kick, 0.f, 1.f) * std::max(0.f, in.recoil);
    out.position.z -= 0.05f * kick;
    out.position.y += 0.012f * kick;
    out.pitchDegrees += 7.f * kick;
    // Gun change: down out of view and tipped forward, then back up.
    const float lowered = 1.f - smooth(in.raise);
    out.position.y -= 0.3f * lowered;
    out.pitchDegrees -= 35.f * lowered;
    return out;
}

glm::vec3 aimedHold(glm::vec3 hip, float sightHeight, float aim) {
    const glm::vec3 sights(0.f, -sightHeight, std::max(hip.z, 0.25f));
    return glm::mix(hip, sights, smooth(aim));
}

glm::mat4 viewModelMatrix(const glm::mat4& hold, const ViewModelOffset& motion) {
    glm::mat4 m = glm::translate(glm::mat4(1.f), motion.position) * hold;
    // Pitch about the gun's own side axis (muzzle up is a turn about -X in a left-handed frame).
    m = glm::rotate(m, glm::radians(-motion.pitchDegrees), glm::vec3(1.f, 0.f, 0.f));
    m = glm::rotate(m, glm::radians(motion.rollDegrees), glm::vec3(0.f, 0.f, 1.f));
    return m;
}

}  // namespace engine
