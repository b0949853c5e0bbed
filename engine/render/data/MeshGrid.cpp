/*
 * Groups whole triangles by the square ground cell that holds their centroid, giving each cell its
 * own compact vertex list. A second pass then measures each cell's sphere from the vertices it
 * received and moves the meshes out without copying them.
 */
#include "engine/render/data/MeshGrid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {

std::vector<MeshCell> splitIntoCells(const Mesh& mesh, float cellSize) {
    cellSize = std::max(cellSize, 1e-3f);
    struct Building {
        Mesh mesh;
        std::map<uint32_t, uint32_t> remap;  // source vertex -> the cell's own
    };
    std::map<std::pair<int, int>, Building> cells;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // Floor, not a plain cast, keeps cells equal across zero: with 10 m cells, x = -3 goes to
        // cell -1, where truncation would put it in cell 0.
        const glm::vec3 mid = (mesh.vertices[a].position + mesh.vertices[b].position + mesh.vertices[c].position) / 3.f;
        Building& cell = cells[{int(std::floor(mid.x / cellSize)), int(std::floor(mid.z / cellSize))}];
        for (const uint32_t v : {a, b, c}) {
            auto [at, fresh] = cell.remap.try_emplace(v, uint32_t(cell.mesh.vertices.size()));
            if (fresh) cell.mesh.vertices.push_back(mesh.vertices[v]);
            cell.mesh.indices.push_back(at->second);
        }
    }
    std::vector<MeshCell> out;
    out.reserve(cells.size());
    for (auto& [key, cell] : cells) {
        glm::vec3 lo(INFINITY), hi(-INFINITY);
        for (const Vertex& v : cell.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        MeshCell done;
        done.centre = (lo + hi) * 0.5f;
        // Half the box diagonal reaches every corner, so no vertex lies outside.
        done.radius = glm::length(hi - lo) * 0.5f;
        done.mesh = std::move(cell.mesh);
        out.push_back(std::move(done));
    }
    return out;
}

}  // namespace engine
