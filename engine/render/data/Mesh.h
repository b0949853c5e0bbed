#pragma once
// A triangle mesh on the CPU: flat-shaded, coloured per vertex, ready to upload.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position{0.f};  // metres, model space
    glm::vec3 normal{0.f, 1.f, 0.f};
    glm::vec3 color{1.f};  // linear 0..1
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    bool empty() const { return indices.empty(); }
    size_t triangleCount() const { return indices.size() / 3; }
    void append(const Mesh& other);
};

}  // namespace engine
