/*
 * Appends flat-shaded primitives to a mesh. Each shape is defined one unit across around the
 * origin, and a matrix from place() or between() puts its points in the model. Their triangles
 * pass through triangle(), which finds the normal, drops faces without area and turns the normal
 * away from a point inside the shape. Open surfaces have no inside and use upTriangle(). Both end
 * in addFace(), the one place that writes vertices and indices.
 */
#include "engine/render/data/MeshBuilder.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

namespace {
// The w of 1 lets the matrix's translation act on the point.
glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.f)); }
}  // namespace

// Each face gets three vertices of its own, even where positions repeat, because a shared vertex
// could hold only one normal and colour.
void MeshBuilder::addFace(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, glm::vec3 color) {
    // Read before the pushes, so it is the index of the first new vertex and shapes can be added
    // to a mesh that already has some: the second face of an empty mesh gets 3, 4, 5.
    const auto base = static_cast<uint32_t>(out_.vertices.size());
    out_.vertices.push_back({a, normal, color});
    out_.vertices.push_back({b, normal, color});
    out_.vertices.push_back({c, normal, color});
    out_.indices.insert(out_.indices.end(), {base, base + 1, base + 2});
}

// Every primitive is convex, so orienting each face away from the shape's centre gives the right
// normal whatever the winding or a mirroring placement.
void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color, glm::vec3 inside) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-12f) return;  // degenerate (a cone's apex ring)
    n /= len;
    // The vector from the inside point to the face's middle points outward on a convex shape, so a
    // negative dot product means the normal faces in. Only the normal is turned; the index order
    // stays as passed, so winding doesn't tell front from back.
    if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f) n = -n;
    addFace(a, b, c, n, color);
}

// For surfaces such as terrain, where up is the visible side. The normal is flipped to have y of
// zero or more, and a triangle without area adds nothing.
void MeshBuilder::upTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-12f) return;
    n /= len;
    if (n.y < 0.f) n = -n;
    addFace(a, b, c, n, color);
}

void MeshBuilder::box(const glm::mat4& m, glm::vec3 color) {
    std::array<glm::vec3, 8> p;
    for (int i = 0; i < 8; ++i)
        p[i] = apply(m, glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    const glm::vec3 centre = apply(m, glm::vec3(0.f));
    // Corner numbers are bit patterns: bit 0 picks the side in x, bit 1 in y, bit 2 in z, so
    // corner 5 is (0.5, -0.5, 0.5). Each face lists its corners in order round the edge; otherwise
    // the two triangles cut from it below would overlap and leave a hole.
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        triangle(p[f[0]], p[f[1]], p[f[2]], color, centre);
        triangle(p[f[0]], p[f[2]], p[f[3]], color, centre);
    }
}

void MeshBuilder::sphere(const glm::mat4& m, glm::vec3 color, int segments, int rings) {
    // Fewer than three segments or two rings would enclose no volume, so smaller requests are
    // raised.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    const glm::vec3 centre = apply(m, glm::vec3(0.f));
    auto at = [&](int ring, int seg) {
        // Theta runs from the top pole at ring 0 to the bottom pole at the last ring, and phi goes
        // round the y axis.
        const float theta = glm::pi<float>() * float(ring) / float(rings);
        const float phi = glm::two_pi<float>() * float(seg) / float(segments);
        return apply(
            m, 0.5f * glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)));
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const glm::vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // At a pole the whole ring is one point, so one triangle of the quad has no area and
            // is skipped. Eight segments and five rings give 8 + 3 * 16 + 8 = 64 triangles.
            if (r > 0) triangle(a, b, c, color, centre);
            if (r < rings - 1) triangle(a, c, d, color, centre);
        }
    }
}

void MeshBuilder::cylinder(const glm::mat4& m, glm::vec3 color, int segments) {
    segments = std::max(segments, 3);
    const glm::vec3 centre = apply(m, glm::vec3(0.f));
    const glm::vec3 top = apply(m, glm::vec3(0.f, 0.5f, 0.f)), bottom = apply(m, glm::vec3(0.f, -0.5f, 0.f));
    for (int s = 0; s < segments; ++s) {
        const float a0 = glm::two_pi<float>() * float(s) / float(segments);
        const float a1 = glm::two_pi<float>() * float(s + 1) / float(segments);
        const glm::vec3 b0 = apply(m, {0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)});
        const glm::vec3 b1 = apply(m, {0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)});
        const glm::vec3 t0 = apply(m, {0.5f * std::cos(a0), 0.5f, 0.5f * std::sin(a0)});
        const glm::vec3 t1 = apply(m, {0.5f * std::cos(a1), 0.5f, 0.5f * std::sin(a1)});
        // Each segment makes four triangles: two for the side and one in each cap's fan, so seven
        // segments give 28.
        triangle(b0, b1, t1, color, centre);
        triangle(b0, t1, t0, color, centre);
        triangle(top, t0, t1, color, centre);
        triangle(bottom, b1, b0, color, centre);
    }
}

void MeshBuilder::cone(const glm::mat4& m, glm::vec3 color, int segments) {
    segments = std::max(segments, 3);
    // A quarter of the way up the axis, which is inside the cone whatever its width, as the
    // outward test needs.
    const glm::vec3 centre = apply(m, glm::vec3(0.f, -0.25f, 0.f));
    const glm::vec3 apex = apply(m, glm::vec3(0.f, 0.5f, 0.f)), bottom = apply(m, glm::vec3(0.f, -0.5f, 0.f));
    for (int s = 0; s < segments; ++s) {
        const float a0 = glm::two_pi<float>() * float(s) / float(segments);
        const float a1 = glm::two_pi<float>() * float(s + 1) / float(segments);
        const glm::vec3 b0 = apply(m, {0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)});
        const glm::vec3 b1 = apply(m, {0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)});
        triangle(b0, b1, apex, color, centre);
        triangle(bottom, b1, b0, color, centre);
    }
}

void MeshBuilder::icosahedron(const glm::mat4& m, glm::vec3 color) {
    const float t = (1.f + std::sqrt(5.f)) / 2.f;
    // The raw corners lie sqrt(1 + t * t), about 1.902, from the origin. This factor, about 0.263,
    // brings them to 0.5, so the shape is as wide as the unit sphere and takes sizes the same way.
    const float s = 0.5f / std::sqrt(1.f + t * t);
    const std::array<glm::vec3, 12> v = {glm::vec3{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                         {0, -1, t},          {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                         {t, 0, -1},          {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    static constexpr int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    const glm::vec3 centre = apply(m, glm::vec3(0.f));
    for (const auto& tri : f)
        triangle(apply(m, v[tri[0]] * s), apply(m, v[tri[1]] * s), apply(m, v[tri[2]] * s), color, centre);
}

// The matrix applies right to left: scale, then rotation, then translation. Size is therefore
// measured along the shape's own axes, and the rotation turns it about its centre.
glm::mat4 MeshBuilder::place(glm::vec3 centre, glm::vec3 size, glm::vec3 euler) {
    glm::mat4 m = glm::translate(glm::mat4(1.f), centre);
    if (euler != glm::vec3(0.f)) m *= glm::mat4_cast(eulerDegrees(euler));
    return glm::scale(m, size);
}

// Stretches a unit shape along y so that its ends land on the two points: (0, 0, 0) to (0, 4, 0)
// with diameter 0.5 gives centre (0, 2, 0) and scale (0.5, 4, 0.5).
glm::mat4 MeshBuilder::between(glm::vec3 from, glm::vec3 to, float diameter) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    glm::mat4 m = glm::translate(glm::mat4(1.f), (from + to) * 0.5f);
    // Points that coincide give no direction, so the turn is skipped instead of dividing by zero.
    if (len > 1e-6f) {
        // This quaternion constructor builds the rotation that takes the first vector to the
        // second, here the shape's y axis to the line's direction; both must be unit length.
        const glm::vec3 dir = d / len;
        m *= glm::mat4_cast(glm::quat(glm::vec3(0.f, 1.f, 0.f), dir));
    }
    return glm::scale(m, glm::vec3(diameter, len, diameter));
}

}  // namespace engine
