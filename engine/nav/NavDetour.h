#pragma once
// Internal to engine/nav: the Detour side of NavMesh, shared by its sources. Never include
// this from a header outside the folder; Detour types stop here.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"

namespace engine::nav_detail {

struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every area and every polygon flag: the game never excludes ground types.
inline dtQueryFilter allAreasFilter() {
    dtQueryFilter f;
    f.setIncludeFlags(0xffff);
    f.setExcludeFlags(0);
    return f;
}

// Finds the true closest point in 3D among polygons inside the box of half size `half`
// around p (findNearestPoly ranks points above a polygon by height alone, which is not
// what a distance limit means). Returns 0 when nothing lies within maxDistance.
dtPolyRef closestPolygon(const dtNavMeshQuery& query, const dtQueryFilter& filter, glm::vec3 p, float maxDistance,
                         glm::vec3* closest);

}  // namespace engine::nav_detail

namespace engine {

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, nav_detail::MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, nav_detail::QueryDeleter> query;
    dtQueryFilter filter = nav_detail::allAreasFilter();
    uint64_t sourceHash = 0;
    NavBuildSettings settings;
};

// The Detour mesh under a NavMesh, for the bare baseline benchmark that measures what the engine's
// layers add over Detour itself.
struct NavDetourAccess {
    static const dtNavMesh& mesh(const NavMesh& m) { return *m.impl_->mesh; }
};

}  // namespace engine
