#pragma once
// Adds low-poly primitives to a mesh. Each shape is a unit shape placed by a matrix, so one call
// positions, rotates and sizes it: box (side 1), sphere, cylinder and cone (diameter 1, height 1
// along Y, centred), icosahedron (diameter 1). Faces are flat-shaded.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/data/Mesh.h"

namespace engine {

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& out) : out_(out) {}

    void box(const glm::mat4& place, glm::vec3 color);
    void sphere(const glm::mat4& place, glm::vec3 color, int segments = 10, int rings = 6);
    void cylinder(const glm::mat4& place, glm::vec3 color, int segments = 10);
    void cone(const glm::mat4& place, glm::vec3 color, int segments = 10);
    void icosahedron(const glm::mat4& place, glm::vec3 color);
    // One flat triangle; its normal faces away from `inside`.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color, glm::vec3 inside);
    // A triangle whose normal points up (+Y side), for height fields.
    void upTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color);

    // Placement helpers: centre, size along each axis, optional rotation (Euler degrees, ZXY).
    static glm::mat4 place(glm::vec3 centre, glm::vec3 size, glm::vec3 eulerDegrees = glm::vec3(0.f));
    // A cylinder or cone from point `from` to point `to` with the given diameter.
    static glm::mat4 between(glm::vec3 from, glm::vec3 to, float diameter);

private:
    void addFace(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, glm::vec3 color);
    Mesh& out_;
};

}  // namespace engine
