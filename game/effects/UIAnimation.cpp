/*
 * Moves a UI element's position, scale and rotation to and fro at constant speeds, each on its
 * own. Every frame steps towards the end values, and on arrival start and end are swapped, so the
 * same code then runs the way back. The start values are not applied at the beginning: the first
 * leg runs from wherever the transform stands.
 */
#include "game/effects/UIAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kArrived = 1e-10f;  // squared distance: 0.00001 units apart

// Steps of 4 from 0 towards 10 give 4, 8 and then exactly 10, as the 2 left fit into one step.
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxStep) {
    const glm::vec3 delta = target - current;
    const float dist = glm::length(delta);
    // The zero test also keeps the division below from 0 / 0. A negative step skips the arrival
    // case and moves away from the target.
    if (dist == 0.f || (maxStep >= 0.f && dist <= maxStep)) return target;
    return current + delta / dist * maxStep;
}

float squared(glm::vec3 v) { return glm::dot(v, v); }

// Euler angles in radians to a rotation, applied Z, then X, then Y like every rotation of the engine.
glm::quat fromEulerRadians(glm::vec3 r) {
    // The rightmost factor acts first.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

}  // namespace

void UIAnimation::onFrame() {
    auto* rect = rectTransform.get();
    if (!rect) return;
    auto& tr = rect->object().transform();
    const float dt = engine::Time::delta();

    if (animatePosition) tr.localPosition = moveTowards(tr.localPosition, endPosition, posSpeed * dt);
    // With equal start and end this swaps every frame, to no visible effect.
    if (squared(tr.localPosition - endPosition) < kArrived) SwapPositions();

    if (animateScale) tr.localScale = moveTowards(tr.localScale, endScale, scaleSpeed * dt);
    if (squared(tr.localScale - endScale) < kArrived) SwapScales();

    // As a quaternion the target keeps no turn count: from 0, an end of 270 degrees is reached by
    // going 90 the other way.
    const glm::quat target = fromEulerRadians(DegreesToRadians(endRotation));
    if (animateRotation) {
        // A quaternion and its negative are the same rotation, hence the absolute value; the cap
        // keeps rounding from pushing acos out of its domain.
        const float a = std::min(std::abs(glm::dot(tr.localRotation, target)), 1.f);
        if (a > 0.999999f) {
            tr.localRotation = target;
        } else {
            // The angle still to go, in degrees, turns the speed into a share for slerp: at 45
            // degrees a second, a frame of 0.1 s with 90 left takes 4.5 / 90 = 0.05 of the way.
            const float angle = 2.f * std::acos(a) * kRadToDeg;
            tr.localRotation = angle == 0.f
                                   ? target
                                   : glm::slerp(tr.localRotation, target, std::min(1.f, rotSpeed * dt / angle));
        }
    }
    // After the snap above the rotation is the target itself, so the swap comes in that same
    // frame.
    if (glm::dot(tr.localRotation, target) > 0.999999f) SwapRotations();
}

// Gives the moved object only when the component is enabled and at least one channel is switched
// on, has a positive speed and has two different ends; otherwise null.
const engine::SceneObject* UIAnimation::decorativelyMoved() const {
    const auto* rect = rectTransform.get();
    if (!enabled() || !rect) return nullptr;
    const bool swings = (animatePosition && posSpeed > 0.f && startPosition != endPosition) ||
                        (animateScale && scaleSpeed > 0.f && startScale != endScale) ||
                        (animateRotation && rotSpeed > 0.f && startRotation != endRotation);
    return swings ? &rect->object() : nullptr;
}

// Called in the middle of a leg, as the registered op allows, a swap turns the motion round from
// where it stands.
void UIAnimation::SwapPositions() { std::swap(startPosition, endPosition); }
void UIAnimation::SwapScales() { std::swap(startScale, endScale); }
void UIAnimation::SwapRotations() { std::swap(startRotation, endRotation); }

glm::vec3 UIAnimation::DegreesToRadians(glm::vec3 degrees) { return degrees * kDegToRad; }

namespace {
const engine::Registration<UIAnimation> reg("UIAnimation", [](auto& t) {
    t.field("rectTransform", &UIAnimation::rectTransform)
        .field("startPosition", &UIAnimation::startPosition)
        .field("endPosition", &UIAnimation::endPosition)
        .field("posSpeed", &UIAnimation::posSpeed)
        .field("startScale", &UIAnimation::startScale)
        .field("endScale", &UIAnimation::endScale)
        .field("scaleSpeed", &UIAnimation::scaleSpeed)
        .field("startRotation", &UIAnimation::startRotation)
        .field("endRotation", &UIAnimation::endRotation)
        .field("rotSpeed", &UIAnimation::rotSpeed)
        .field("animatePosition", &UIAnimation::animatePosition)
        .field("animateScale", &UIAnimation::animateScale)
        .field("animateRotation", &UIAnimation::animateRotation)
        .op("SwapPositions", &UIAnimation::SwapPositions)
        .op("SwapScales", &UIAnimation::SwapScales)
        .op("SwapRotations", &UIAnimation::SwapRotations);
});
}

}  // namespace game
