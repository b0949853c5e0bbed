#pragma once
// Scene queries on the active world's physics, in terms of components.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Value.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.f};            // metres, world
    glm::vec3 normal{0.f};           // unit, facing back along the ray
    float distance = 0.f;            // metres from the origin
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null
};

class Physics {
public:
    // Colliders touching the sphere, on layers in `mask`; `out` is cleared first. Returns the count.
    static int overlapSphere(glm::vec3 centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                             bool includeTriggers = true);
    // Closest hit within maxDistance metres. A ray that starts inside a collider does not hit it.
    static std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             LayerMask mask = LayerMask{0xFFFFFFFF}, bool includeTriggers = true);
    // Every collider along the ray once, nearest first; `out` is cleared first.
    static void raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
                           std::vector<RaycastHit>& out, bool includeTriggers = true);
    // Pushes every moved object's collider pose now (after teleporting objects mid-frame).
    static void syncTransforms();
};

}  // namespace engine
