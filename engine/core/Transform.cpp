/*
 * Builds local matrices and converts between quaternions, Euler degrees and look directions. The
 * two Euler functions must keep the same Y * X * Z order, or a round trip changes the rotation.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 Transform::localMatrix() const {
    // Translation * rotation * scale: a point is scaled first and moved last, so the scale never
    // stretches the position.
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::quat eulerDegrees(glm::vec3 d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 toEulerDegrees(const glm::quat& q) {
    // Inverse of eulerDegrees (Y * X * Z).
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = -m[2][1];
    float x, y, z;
    // Near a pitch of 90 degrees yaw and roll turn about the same axis, so roll becomes 0 and yaw
    // takes both: (90, 30, 10) comes back as about (90, 20, 0).
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return glm::degrees(glm::vec3(x, y, z));
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1.f, 0.f, 0.f, 0.f);
    const glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    // Looking straight along `up` leaves no sideways direction, so X stands in; normalizing a zero
    // vector would give NaN.
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
