#pragma once
// A mesh uploaded to the GPU (vertex array, vertex and index buffers). Needs a current GL context.

#include <cstdint>

#include "engine/render/data/Mesh.h"

namespace engine {

class GlMesh {
public:
    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void draw() const;
    bool empty() const { return count_ == 0; }
    int triangles() const { return count_ / 3; }

private:
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    int count_ = 0;
};

}  // namespace engine
