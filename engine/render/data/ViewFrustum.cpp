/*
 * Takes six inward-facing planes from the matrix once, so that each test is a few dot products and
 * ends at the first plane the whole sphere lies behind.
 */
#include "engine/render/data/ViewFrustum.h"

#include <glm/geometric.hpp>

namespace engine {

ViewFrustum::ViewFrustum(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        // Unit normals make the sum in mayShow a true distance, comparable with radius.
        if (length > 0.f) p /= length;
    }
}

bool ViewFrustum::mayShow(glm::vec3 centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace engine
