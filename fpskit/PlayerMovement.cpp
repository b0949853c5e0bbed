#include "fpskit/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "fpskit/InputActions.h"
#include "fpskit/KitQueries.h"
#include "fpskit/PlayerWeapons.h"

namespace fpskit {

namespace {

constexpr float kWalkableNormalY = 0.7f;  // surfaces at most ~45° steep are ground, not walls
constexpr float kGroundSearch = 200.f;    // metres searched below for ground
constexpr float kRecoverHeight = 50.f;    // metres above the feet searched when nothing is below

// One buffer per thread, reused to avoid an allocation per ray. groundBelow and blockedMove share
// it, so neither may call the other while still reading its hits.
std::vector<engine::RaycastHit>& scratch() {
    static thread_local std::vector<engine::RaycastHit> hits;
    return hits;
}

}  // namespace

engine::SceneObject& PlayerMovement::eyeObject() const {
    if (auto* e = eye.get()) return *e;
    return object();
}

void PlayerMovement::onStart() {
    if (!eye) eye = object().child("Camera");
    const glm::vec3 f = object().forward();
    // Taking x before z makes 0 degrees point along +Z: a forward of (1, 0, 0) gives 90. onFrame's
    // sine and cosine rely on the same convention.
    yaw_ = glm::degrees(std::atan2(f.x, f.z));
    appliedRotation_ = object().rotation();
    pitch_ = 0.f;
    float ground = 0.f;
    const glm::vec3 p = object().position();
    // The ray starts one step above the feet, so a body placed slightly inside the ground is
    // lifted onto it. One hanging a step or more above it is left to fall.
    if (groundBelow(p + glm::vec3(0.f, stepHeight, 0.f), ground) && p.y - ground < stepHeight) {
        object().setPosition({p.x, ground, p.z});
        grounded_ = true;
    }
    applyLook();
}

void PlayerMovement::applyLook() {
    // Someone else turned the body since the last frame (a spawn point, a teleport): that turn is
    // where the player now looks, whatever order the components started in.
    if (std::abs(glm::dot(object().rotation(), appliedRotation_)) < 1.f - 1e-6f) {
        const glm::vec3 f = object().forward();
        // Looking straight up or down has no heading, so the old yaw is kept.
        if (f.x != 0.f || f.z != 0.f) yaw_ = glm::degrees(std::atan2(f.x, f.z));
    }
    glm::vec2 l = InputActions::look();
    // Zoomed in, the same mouse travel turns less, so aim stays steady through a scope.
    if (const auto* hands = getComponent<PlayerWeapons>()) l *= hands->lookScale();
    // Wraps into -180 to 180, so 190 becomes -170 and the value never grows with repeated turning.
    yaw_ = std::remainder(yaw_ + l.x, 360.f);
    pitch_ = std::clamp(pitch_ + l.y, minPitch, maxPitch);
    appliedRotation_ = glm::angleAxis(glm::radians(yaw_), glm::vec3(0, 1, 0));
    object().setRotation(appliedRotation_);
    // A positive turn about +X tips the view down, so the sign is flipped to make positive pitch
    // look up. When the eye is the body itself this is skipped, or it would overwrite the yaw just
    // set.
    if (auto* e = eye.get(); e && e != &object())
        e->transform().localRotation = glm::angleAxis(glm::radians(-pitch_), glm::vec3(1, 0, 0));
}

bool PlayerMovement::groundBelow(glm::vec3 top, float& height) const {
    auto& hits = scratch();
    engine::Physics::raycastAll(top, {0.f, -1.f, 0.f}, kGroundSearch, solidLayers(), hits, false);
    for (const auto& h : hits) {
        if (!h.collider || isUnder(&h.collider->object(), &object())) continue;
        height = h.point.y;
        return true;
    }
    return false;
}

glm::vec3 PlayerMovement::blockedMove(glm::vec3 from, glm::vec3 delta) const {
    glm::vec3 remaining{delta.x, 0.f, delta.z};
    glm::vec3 moved{0.f};
    auto& hits = scratch();
    for (int pass = 0; pass < 3; ++pass) {
        const float len = glm::length(remaining);
        if (len < 1e-6f) break;
        const glm::vec3 dir = remaining / len;
        const glm::vec3 side = glm::vec3(dir.z, 0.f, -dir.x) * (radius * 0.8f);
        const float knee = stepHeight + 0.05f;
        const float chest = std::max(knee, eyeHeight * 0.8f);
        const glm::vec3 base = from + moved;
        const glm::vec3 origins[] = {base + glm::vec3(0, knee, 0), base + glm::vec3(0, chest, 0),
                                     base + glm::vec3(0, knee, 0) + side, base + glm::vec3(0, knee, 0) - side};
        float nearest = std::numeric_limits<float>::max();
        glm::vec3 normal{0.f};
        for (const auto& o : origins) {
            engine::Physics::raycastAll(o, dir, len + radius, solidLayers(), hits, false);
            for (const auto& h : hits) {
                if (!h.collider || isUnder(&h.collider->object(), &object())) continue;
                if (std::abs(h.normal.y) >= kWalkableNormalY) continue;  // a slope to walk up, not a wall
                if (h.distance < nearest) {
                    nearest = h.distance;
                    normal = h.normal;
                }
                break;
            }
        }
        if (nearest == std::numeric_limits<float>::max()) {
            moved += remaining;
            break;
        }
        const float allowed = std::clamp(nearest - radius, 0.f, len);
        moved += dir * allowed;
        glm::vec3 n{normal.x, 0.f, normal.z};
        if (glm::length(n) < 1e-6f) break;
        n = glm::normalize(n);
        glm::vec3 rest = remaining - dir * allowed;
        rest -= n * glm::dot(rest, n);  // slide along the obstacle
        remaining = rest;
    }
    return moved;
}

void PlayerMovement::onFrame() {
    const float dt = engine::Time::delta();
    if (dt <= 0.f) return;  // paused
    applyLook();

    crouching_ = InputActions::active(Action::Crouch);
    const bool running = InputActions::active(Action::Run) && !crouching_;
    const float speed = crouching_ ? crouchSpeed : running ? runSpeed : walkSpeed;
    const glm::vec2 m = InputActions::move();
    const float yr = glm::radians(yaw_);
    const glm::vec3 forward{std::sin(yr), 0.f, std::cos(yr)};
    const glm::vec3 right{std::cos(yr), 0.f, -std::sin(yr)};
    const glm::vec3 wish = (right * m.x + forward * m.y) * speed * dt;

    glm::vec3 pos = object().position();
    const glm::vec3 start = pos;
    const float startY = pos.y;
    const bool wasGrounded = grounded_;
    pos += blockedMove(pos, wish);

    if (wasGrounded && InputActions::active(Action::Jump)) {
        verticalSpeed_ = jumpSpeed;
        grounded_ = false;
    }
    verticalSpeed_ -= gravity * dt;
    pos.y += verticalSpeed_ * dt;

    float ground = 0.f;
    glm::vec3 top{pos.x, std::max(startY, pos.y) + stepHeight, pos.z};
    bool below = groundBelow(top, ground);
    if (!below && !groundBelow({pos.x, pos.y + kRecoverHeight, pos.z}, ground) &&
        groundBelow({start.x, start.y + kRecoverHeight, start.z}, ground)) {
        // The edge of the world: a step off every ground is not taken; the player stays on it.
        pos.x = start.x;
        pos.z = start.z;
        top = {pos.x, top.y, pos.z};
        below = groundBelow(top, ground);
    }
    if (below) {
        if (pos.y <= ground) {
            pos.y = ground;
            verticalSpeed_ = 0.f;
            grounded_ = true;
        } else if (wasGrounded && verticalSpeed_ <= 0.f && pos.y - ground <= stepHeight) {
            pos.y = ground;  // walking downhill keeps the feet on the ground
            verticalSpeed_ = 0.f;
            grounded_ = true;
        } else {
            grounded_ = false;
        }
    } else if (groundBelow({pos.x, pos.y + kRecoverHeight, pos.z}, ground) && ground > pos.y) {
        pos.y = ground;  // slipped below the surface (a steep step): back on top, never through it
        verticalSpeed_ = 0.f;
        grounded_ = true;
    } else {
        grounded_ = false;
    }
    object().setPosition(pos);
    if (auto* e = eye.get(); e && e != &object())
        e->transform().localPosition.y = crouching_ ? crouchEyeHeight : eyeHeight;
}

namespace {
const engine::Registration<PlayerMovement> reg("PlayerMovement", [](auto& t) {
    t.field("walkSpeed", &PlayerMovement::walkSpeed)
        .field("runSpeed", &PlayerMovement::runSpeed)
        .field("crouchSpeed", &PlayerMovement::crouchSpeed)
        .field("jumpSpeed", &PlayerMovement::jumpSpeed)
        .field("gravity", &PlayerMovement::gravity)
        .field("radius", &PlayerMovement::radius)
        .field("stepHeight", &PlayerMovement::stepHeight)
        .field("eyeHeight", &PlayerMovement::eyeHeight)
        .field("crouchEyeHeight", &PlayerMovement::crouchEyeHeight)
        .field("minPitch", &PlayerMovement::minPitch)
        .field("maxPitch", &PlayerMovement::maxPitch)
        .field("eye", &PlayerMovement::eye)
        .field("walkThroughLayers", &PlayerMovement::walkThroughLayers);
});
}

}  // namespace fpskit
