#pragma once
// Physics queries as the kit needs them: rays that pass through the player's own colliders,
// and where a collider sits.

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace engine {
class Collider;
}  // namespace engine

namespace fpskit {

// Whether `o` is `root` or one of its descendants.
bool isUnder(const engine::SceneObject* o, const engine::SceneObject* root);
// The closest hit (trigger colliders included) whose object is not below `ignore`.
std::optional<engine::RaycastHit> raycastIgnoring(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                  const engine::SceneObject* ignore);
// The world position of a collider's centre.
glm::vec3 colliderCentre(const engine::Collider& c);
// Walks from `o` up its parents to the first with a component of type T.
template <class T>
T* findInParents(engine::SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace fpskit
