#pragma once
// Procedural animation of the species models from the animator's state: legs swing while walking
// (wider and faster when running), the body crouches before an attack, the head lunges on attack,
// the body tips over on death.

#include <array>
#include <string_view>

#include <glm/mat4x4.hpp>

#include "engine/render/data/Model.h"

namespace engine {

struct PoseInput {
    std::string_view state = "idle";  // "idle", "walk", "run", "windup", "attack", "die"; others read as idle
    float normalizedTime = 0.f;       // loops + fraction of the clip, as the animator reports it
    float seconds = 0.f;              // free-running time, for idle breathing
};

struct ModelPose {
    glm::mat4 root{1.f};                          // whole model (bobbing, falling over)
    std::array<glm::mat4, kPartRoleCount> parts;  // each part about its pivot, before `root`

    // Part transform in model space.
    glm::mat4 partMatrix(const ModelPart& part) const { return root * parts[static_cast<size_t>(part.role)]; }

    static ModelPose compute(const Model& model, const PoseInput& in);
};

}  // namespace engine
