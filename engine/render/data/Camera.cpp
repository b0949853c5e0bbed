/*
 * Builds left-handed view and projection matrices from a camera object's pose and lens fields, and
 * picks the active camera with the greatest depth. Nothing is cached, so a changed field or
 * transform shows in the next call.
 */
#include "engine/render/data/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

// Left-handed, as the engine's transforms are: forward is +Z and right is +X.
glm::mat4 Camera::view() const {
    const glm::vec3 eye = object().position();
    return glm::lookAtLH(eye, eye + object().forward(), object().up());
}

glm::mat4 Camera::projection(float aspect) const { return projection(aspect, fieldOfView); }

glm::mat4 Camera::projection(float aspect, float fov) const {
    const float nearC = std::max(nearClip, 1e-3f);
    // Keeps the depth range from collapsing: near 0.1 with far 0.05 gives far 0.2.
    const float farC = std::max(farClip, nearC * 2.f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fov, 1.f, 179.f)), std::max(aspect, 1e-3f), nearC, farC);
}

Camera* Camera::current(const World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.findObjectsOfType<Camera>(false)) {
        if (!c->isActiveAndEnabled()) continue;
        if (!best || c->depth > best->depth) best = c;
    }
    // Still null when no camera is active and enabled, so callers must check.
    return best;
}

namespace {
const Registration<Camera> reg("Camera", [](auto& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth);
});
}

}  // namespace engine
