/*
 * Turns an animation state and its time into one matrix per part role plus a root matrix for the
 * whole model. Everything starts as identity, and each state overwrites only the parts it moves,
 * so the others keep their rest pose. Walk and run loop on the fraction of the normalized time,
 * windup, attack and die play once on the clamped time, and other states idle on the clock in
 * seconds. Nothing is kept between calls.
 */
#include "engine/render/data/ModelPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// Turns about the X axis through the pivot, which itself stays in place. A positive angle carries
// +Z towards -Y, so a head nods down and a foot below its hip moves back.
glm::mat4 about(glm::vec3 pivot, float pitchRadians) {
    glm::mat4 m = glm::translate(glm::mat4(1.f), pivot);
    m = glm::rotate(m, pitchRadians, glm::vec3(1.f, 0.f, 0.f));
    return glm::translate(m, -pivot);
}

// A missing part yields the origin, so compute() needs no special case.
glm::vec3 pivotOf(const Model& model, PartRole role) {
    for (const auto& p : model.parts)
        if (p.role == role) return p.pivot;
    return glm::vec3(0.f);
}

// Smoothstep: the input is clamped, and the slope is zero at both ends, so motions start and stop
// softly. An input of 0.25 gives about 0.16, and 0.5 gives 0.5.
float smooth(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}

}  // namespace

ModelPose ModelPose::compute(const Model& model, const PoseInput& in) {
    ModelPose pose;
    pose.parts.fill(glm::mat4(1.f));
    if (!model.animal) return pose;

    // A NaN or infinite time counts as the start of the clip; it would otherwise spread into every
    // matrix.
    const float t = std::isfinite(in.normalizedTime) ? in.normalizedTime : 0.f;
    // Only the fraction counts, so a time of 2.25 gives a quarter turn, where the legs are at full
    // swing.
    const float phase = glm::two_pi<float>() * (t - std::floor(t));
    const float height = std::max(model.size.y, 0.1f);
    auto setPart = [&](PartRole role, glm::mat4 m) { pose.parts[static_cast<size_t>(role)] = m; };
    auto legs = [&](float swing) {
        // Diagonal pairs move together, as a trot.
        setPart(PartRole::LegFrontLeft, about(pivotOf(model, PartRole::LegFrontLeft), swing * std::sin(phase)));
        setPart(PartRole::LegBackRight, about(pivotOf(model, PartRole::LegBackRight), swing * std::sin(phase)));
        setPart(PartRole::LegFrontRight, about(pivotOf(model, PartRole::LegFrontRight), -swing * std::sin(phase)));
        setPart(PartRole::LegBackLeft, about(pivotOf(model, PartRole::LegBackLeft), -swing * std::sin(phase)));
    };
    const glm::vec3 neck = pivotOf(model, PartRole::Head);
    const glm::vec3 tail = pivotOf(model, PartRole::Tail);

    if (in.state == "walk") {
        legs(glm::radians(22.f));
        setPart(PartRole::Head, about(neck, glm::radians(4.f) * std::sin(phase * 2.f)));
        // The absolute sine lifts the body twice per cycle, once for each diagonal pair, and never
        // below its rest height.
        pose.root = glm::translate(glm::mat4(1.f), {0.f, height * 0.01f * std::abs(std::sin(phase)), 0.f});
    } else if (in.state == "run") {
        legs(glm::radians(42.f));
        setPart(PartRole::Head, about(neck, glm::radians(8.f) * std::sin(phase * 2.f)));
        setPart(PartRole::Tail, about(tail, glm::radians(-30.f)));
        pose.root = glm::translate(glm::mat4(1.f), {0.f, height * 0.04f * std::abs(std::sin(phase)), 0.f});
        pose.root = glm::rotate(pose.root, glm::radians(3.f) * std::cos(phase), glm::vec3(1.f, 0.f, 0.f));
    } else if (in.state == "windup") {
        // Crouched to spring: body down and back, head low, front feet braced, tail up, a tremble
        // of tension while it holds. Eases in over the clip and stays until the strike.
        const float c = smooth(std::clamp(t, 0.f, 1.f));
        // Runs on the clock, not the clip time, so the tremble continues while the crouch is held.
        // Multiplying it by c below fades it in from nothing.
        const float tremble = std::sin(in.seconds * 37.f) * 0.004f * std::max(model.size.x, 0.2f);
        glm::mat4 head = glm::translate(glm::mat4(1.f), {0.f, -c * height * 0.06f, c * model.size.z * 0.03f});
        // The pitch is applied first and the shift second, so the head turns about its rest joint
        // and then moves as a whole.
        head *= about(neck, glm::radians(22.f) * c);
        setPart(PartRole::Head, head);
        setPart(PartRole::LegFrontLeft, about(pivotOf(model, PartRole::LegFrontLeft), glm::radians(-18.f) * c));
        setPart(PartRole::LegFrontRight, about(pivotOf(model, PartRole::LegFrontRight), glm::radians(-18.f) * c));
        setPart(PartRole::LegBackLeft, about(pivotOf(model, PartRole::LegBackLeft), glm::radians(-12.f) * c));
        setPart(PartRole::LegBackRight, about(pivotOf(model, PartRole::LegBackRight), glm::radians(-12.f) * c));
        setPart(PartRole::Tail, about(tail, glm::radians(-40.f) * c));
        pose.root = glm::translate(glm::mat4(1.f), {tremble * c, -c * height * 0.07f, -c * model.size.z * 0.05f});
        pose.root = glm::rotate(pose.root, glm::radians(5.f) * c, glm::vec3(1.f, 0.f, 0.f));
    } else if (in.state == "attack") {
        // Wind up (head back and up), then strike forward and down.
        const float f = std::clamp(t, 0.f, 1.f);
        // The strike starts at 0.2, peaks at 0.5 and is over by 0.8. The wind-up peaks at 0.125
        // and ends at 0.25, so they overlap briefly and the head passes from one to the other
        // without a stop. Both are zero at the end, back at rest.
        const float lunge = std::sin(glm::pi<float>() * std::clamp((f - 0.2f) / 0.6f, 0.f, 1.f));
        const float windUp = f < 0.25f ? std::sin(glm::pi<float>() * f / 0.25f) : 0.f;
        glm::mat4 head = glm::translate(glm::mat4(1.f), {0.f, 0.f, lunge * model.size.z * 0.15f});
        head *= about(neck, glm::radians(35.f) * lunge - glm::radians(20.f) * windUp);
        setPart(PartRole::Head, head);
        setPart(PartRole::LegFrontLeft, about(pivotOf(model, PartRole::LegFrontLeft), glm::radians(25.f) * lunge));
        setPart(PartRole::LegFrontRight, about(pivotOf(model, PartRole::LegFrontRight), glm::radians(20.f) * lunge));
        pose.root = glm::translate(glm::mat4(1.f), {0.f, 0.f, lunge * model.size.z * 0.08f});
    } else if (in.state == "die") {
        // Tip onto the side over the first half of the clip and stay there.
        const float fall = smooth(std::clamp(t, 0.f, 1.f) / 0.5f);
        // The hinge is the ground line below the -X flank. Turning about it lays that flank on y =
        // 0; turning about the origin would sink it by fallSide.
        const glm::vec3 edge(-model.fallSide, 0.f, 0.f);
        glm::mat4 m = glm::translate(glm::mat4(1.f), edge);
        m = glm::rotate(m, glm::radians(90.f) * fall, glm::vec3(0.f, 0.f, 1.f));
        pose.root = glm::translate(m, -edge);
        legs(0.f);
        setPart(PartRole::Head, about(neck, glm::radians(25.f) * fall));
    } else {
        // Breathing and head sway have different rates, periods of about 3.7 and 10.5 seconds, so
        // the idle does not visibly repeat in step.
        const float breath = std::sin(in.seconds * 1.7f);
        setPart(PartRole::Head, about(neck, glm::radians(6.f) * std::sin(in.seconds * 0.6f) + glm::radians(3.f)));
        setPart(PartRole::Tail, about(tail, glm::radians(10.f) * breath));
        pose.root = glm::translate(glm::mat4(1.f), {0.f, height * 0.005f * breath, 0.f});
    }
    return pose;
}

}  // namespace engine
