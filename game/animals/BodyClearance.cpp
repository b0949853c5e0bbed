#include "game/animals/BodyClearance.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/data/Camera.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelRenderer.h"

namespace game {

namespace {

float horizontal(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Over the ground, the furthest vertex of a model from its origin (metres, unscaled). Models are
// built once for the process; so is this, under a lock, as sessions on other threads ask too.
float modelReach(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, float> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    float r = 0.f;
    if (const engine::Model* m = engine::ModelLibrary::find(name))
        for (const auto& part : m->parts)
            for (const auto& v : part.mesh.vertices) r = std::max(r, horizontal(v.position));
    cache[name] = r;
    return r;
}

// The clearance gives way to the attack distance: an animal must still come close enough to bite.
float clearanceCap(float attackDistance) { return std::max(0.f, attackDistance * 0.95f); }

}  // namespace

float BodyClearance::reach(const engine::SceneObject& animal) {
    const glm::vec3 scale = animal.lossyScale();
    const float groundScale = std::max(std::abs(scale.x), std::abs(scale.z));
    float r = 0.f;
    if (const auto* model = animal.getComponent<engine::ModelRenderer>(); model && !model->model.empty())
        r = modelReach(model->model) * groundScale * std::max(std::abs(model->scale.x), std::abs(model->scale.z));
    if (const auto* box = animal.getComponent<engine::BoxCollider>()) {
        const glm::vec3 corner = glm::abs(box->center) + box->size * 0.5f;
        r = std::max(r, horizontal(corner) * groundScale);
    }
    if (const auto* sphere = animal.getComponent<engine::SphereCollider>())
        r = std::max(r, (horizontal(sphere->center) + sphere->radius) * groundScale);
    if (const auto* capsule = animal.getComponent<engine::CapsuleCollider>())
        r = std::max(r, (horizontal(capsule->center) + capsule->radius) * groundScale);
    return r;
}

float BodyClearance::playerRadius(const engine::SceneObject& player) {
    float r = 0.f;
    if (const auto* capsule = player.getComponent<engine::CapsuleCollider>()) r = capsule->radius;
    if (const auto* camera = player.getComponentInChildren<engine::Camera>()) r = std::max(r, camera->nearClip);
    return r;
}

float BodyClearance::minimumDistance(const engine::SceneObject& animal, const engine::SceneObject& player,
                                     float attackDistance) {
    const float wanted = reach(animal) + playerRadius(player) + kMargin;
    return std::min(wanted, clearanceCap(attackDistance));
}

bool BodyClearance::keepClear(engine::SceneObject& animal, engine::NavMeshAgent* agent,
                              const engine::SceneObject& player, float attackDistance) {
    const glm::vec3 from = player.position(), at = animal.position();
    glm::vec3 away(at.x - from.x, 0.f, at.z - from.z);
    const float d = glm::length(away);
    // Almost every animal is beyond the cap; measuring its body (a search of its components) is
    // what costs, so only the near ones do.
    if (d >= clearanceCap(attackDistance)) return false;
    const float minimum = minimumDistance(animal, player, attackDistance);
    if (d >= minimum) return false;
    // Standing on the player's very spot: back off the way the animal faces away.
    away = d > 1e-4f ? away / d : -glm::vec3(animal.forward().x, 0.f, animal.forward().z);
    if (glm::length(away) < 1e-4f) away = glm::vec3(0.f, 0.f, -1.f);
    away = glm::normalize(away);
    glm::vec3 target = glm::vec3(from.x, at.y, from.z) + away * minimum;
    if (agent && agent->isActiveAndEnabled()) {
        const engine::NavHit hit = engine::NavMeshQuery::samplePosition(target, 1.f);
        if (hit.found) target = hit.point;
        agent->warp(target);
    } else {
        animal.setPosition(target);
    }
    return true;
}

}  // namespace game
