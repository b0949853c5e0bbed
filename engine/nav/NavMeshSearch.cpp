// Searches over the mesh: the nearest point (the animals' every-frame query, with the crowd's
// snap) and whether a walk leads from one point to another. The hot path stays together here.

#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nav/NavDetour.h"

namespace engine {

namespace nav_detail {

namespace {
class ClosestQuery final : public dtPolyQuery {
public:
    ClosestQuery(const dtNavMeshQuery& q, glm::vec3 p, float maxDistance)
        : q_(q), p_(p), best2_(maxDistance * maxDistance) {}
    // Polygons are measured nearest bounding box first, and one whose box lies beyond the best
    // point so far is not measured at all: a point far above the ground has tens of metres of
    // mesh in its search box, and measuring each polygon exactly was the whole cost.
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        const float pos[3] = {p_.x, p_.y, p_.z};
        int order[kBatch];
        float bound[kBatch];
        for (int start = 0; start < count; start += kBatch) {
            const int n = std::min(kBatch, count - start);
            for (int i = 0; i < n; ++i) {
                bound[i] = boxDistance2(tile, polys[start + i], pos);
                order[i] = i;
            }
            std::sort(order, order + n, [&](int a, int b) { return bound[a] < bound[b]; });
            for (int k = 0; k < n; ++k) {
                const int i = order[k];
                if (bound[i] > best2_) break;
                measure(refs[start + i], pos);
            }
        }
    }

    // Every polygon of the tile that passes the filter and may hold a nearer point: its bounding
    // volume tree is walked depth first, skipping every node whose box lies beyond the best point
    // so far, so that a search tens of metres wide measures only the few polygons near the answer.
    void searchTile(const dtNavMesh& mesh, const dtMeshTile* tile, const dtQueryFilter& filter) {
        const float pos[3] = {p_.x, p_.y, p_.z};
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        const dtMeshHeader& h = *tile->header;
        if (!tile->bvTree || h.bvNodeCount <= 0) {
            for (int i = 0; i < h.polyCount; ++i) {
                const dtPoly* poly = &tile->polys[i];
                if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
                const dtPolyRef ref = base | static_cast<dtPolyRef>(i);
                if (!passes(filter, poly) || boxDistance2(tile, poly, pos) > best2_) continue;
                measure(ref, pos);
            }
            return;
        }
        const float toWorld = 1.0f / h.bvQuantFactor;
        const dtBVNode* node = tile->bvTree;
        const dtBVNode* end = tile->bvTree + h.bvNodeCount;
        while (node < end) {
            float d2 = 0.0f;
            for (int a = 0; a < 3; ++a) {
                const float lo = h.bmin[a] + node->bmin[a] * toWorld;
                const float hi = h.bmin[a] + node->bmax[a] * toWorld;
                const float out = std::max({lo - pos[a], 0.0f, pos[a] - hi});
                d2 += out * out;
            }
            const bool leaf = node->i >= 0;
            if (d2 <= best2_ && leaf) {
                const dtPoly* poly = &tile->polys[node->i];
                const dtPolyRef ref = base | static_cast<dtPolyRef>(node->i);
                if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION && passes(filter, poly) &&
                    boxDistance2(tile, poly, pos) <= best2_)
                    measure(ref, pos);
            }
            // A node out of reach skips its whole subtree; its escape index says how far.
            node += leaf || d2 <= best2_ ? 1 : -node->i;
        }
    }

    float best2() const { return best2_; }
    dtPolyRef best() const { return best_; }
    glm::vec3 point() const { return point_; }

private:
    static constexpr int kBatch = 32;  // Detour hands polygons over in batches of this size or less

    // Detour's own test for a default filter, which the library does not export.
    static bool passes(const dtQueryFilter& filter, const dtPoly* poly) {
        return (poly->flags & filter.getIncludeFlags()) != 0 && (poly->flags & filter.getExcludeFlags()) == 0;
    }

    void measure(dtPolyRef ref, const float* pos) {
        float c[3];
        if (dtStatusFailed(q_.closestPointOnPoly(ref, pos, c, nullptr))) return;
        const float d2 = dtVdistSqr(c, pos);
        if (d2 <= best2_) {
            best2_ = d2;
            best_ = ref;
            point_ = glm::vec3(c[0], c[1], c[2]);
        }
    }

    // Squared distance from p to the box round the polygon and its detail surface, which holds
    // every point closestPointOnPoly can answer; 0 where that is not known.
    static float boxDistance2(const dtMeshTile* tile, const dtPoly* poly, const float* p) {
        if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return 0.0f;
        float lo[3], hi[3];
        dtVcopy(lo, &tile->verts[poly->verts[0] * 3]);
        dtVcopy(hi, lo);
        for (int j = 1; j < poly->vertCount; ++j) {
            dtVmin(lo, &tile->verts[poly->verts[j] * 3]);
            dtVmax(hi, &tile->verts[poly->verts[j] * 3]);
        }
        const auto index = static_cast<int>(poly - tile->polys);
        if (tile->detailMeshes && index < tile->header->detailMeshCount) {
            const dtPolyDetail& d = tile->detailMeshes[index];
            for (unsigned int k = 0; k < d.vertCount; ++k) {
                dtVmin(lo, &tile->detailVerts[(d.vertBase + k) * 3]);
                dtVmax(hi, &tile->detailVerts[(d.vertBase + k) * 3]);
            }
        }
        float d2 = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const float out = std::max({lo[a] - p[a], 0.0f, p[a] - hi[a]});
            d2 += out * out;
        }
        return d2;
    }

    const dtNavMeshQuery& q_;
    glm::vec3 p_;
    float best2_;
    dtPolyRef best_ = 0;
    glm::vec3 point_{0.0f};
};
}  // namespace

dtPolyRef closestPolygon(const dtNavMeshQuery& query, const dtQueryFilter& filter, glm::vec3 p, float maxDistance,
                         glm::vec3* closest) {
    if (!finite(p) || !std::isfinite(maxDistance) || maxDistance < 0.0f) return 0;
    // Most points lie close to the mesh: a small box answers them. A hit no farther than the
    // box's half size is the nearest of all, since anything nearer lies inside the box too.
    constexpr float kFirstReach = 2.0f;  // metres
    const float reach = std::min(maxDistance, kFirstReach);
    {
        const float centre[3] = {p.x, p.y, p.z};
        const float half[3] = {reach, reach, reach};  // holds the sphere; its limit applies per polygon
        ClosestQuery q(query, p, reach);
        if (dtStatusFailed(query.queryPolygons(centre, half, &filter, &q))) return 0;
        if (q.best() || reach >= maxDistance) {
            if (q.best() && closest) *closest = q.point();
            return q.best();
        }
    }
    // Farther: the tiles within reach, nearest first, each searched only while it may still hold
    // a nearer point than the best so far. The tiles under the point go first: what they hold
    // usually narrows the reach to a tile or two around it.
    const dtNavMesh* mesh = query.getAttachedNavMesh();
    if (!mesh) return 0;
    ClosestQuery q(query, p, maxDistance);
    struct Near {
        float d2;
        const dtMeshTile* tile;
    };
    constexpr int kLayers = 32;
    const dtMeshTile* at[kLayers];
    auto tileDistance2 = [&](const dtMeshTile* t) {
        const dtMeshHeader& h = *t->header;
        float d2 = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const float c = a == 0 ? p.x : a == 1 ? p.y : p.z;
            const float out = std::max({h.bmin[a] - c, 0.0f, c - h.bmax[a]});
            d2 += out * out;
        }
        return d2;
    };
    const float centre[3] = {p.x, p.y, p.z};
    int cx, cy;
    mesh->calcTileLoc(centre, &cx, &cy);
    {
        Near under[kLayers];
        const int n = mesh->getTilesAt(cx, cy, at, kLayers);
        for (int i = 0; i < n; ++i) under[i] = {tileDistance2(at[i]), at[i]};
        std::sort(under, under + n, [](const Near& a, const Near& b) { return a.d2 < b.d2; });
        for (int i = 0; i < n && under[i].d2 <= q.best2(); ++i) q.searchTile(*mesh, under[i].tile, filter);
    }
    const float left = std::sqrt(q.best2());
    const float lo[3] = {p.x - left, p.y, p.z - left};
    const float hi[3] = {p.x + left, p.y, p.z + left};
    int x0, y0, x1, y1;
    mesh->calcTileLoc(lo, &x0, &y0);
    mesh->calcTileLoc(hi, &x1, &y1);
    std::vector<Near> tiles;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (x == cx && y == cy) continue;
            const int n = mesh->getTilesAt(x, y, at, kLayers);
            for (int i = 0; i < n; ++i) {
                const float d2 = tileDistance2(at[i]);
                if (d2 <= q.best2()) tiles.push_back({d2, at[i]});
            }
        }
    }
    std::sort(tiles.begin(), tiles.end(), [](const Near& a, const Near& b) { return a.d2 < b.d2; });
    for (const Near& t : tiles) {
        if (t.d2 > q.best2()) break;
        q.searchTile(*mesh, t.tile, filter);
    }
    if (q.best() && closest) *closest = q.point();
    return q.best();
}

}  // namespace nav_detail

NearestPoint NavMesh::nearestPoint(glm::vec3 p, float maxDistance) const {
    NearestPoint out;
    out.point = p;
    glm::vec3 c;
    if (nav_detail::closestPolygon(*impl_->query, impl_->filter, p, maxDistance, &c)) {
        out.found = true;
        out.point = c;
    }
    return out;
}

bool NavMesh::connected(glm::vec3 from, glm::vec3 to, float maxDistance) const {
    glm::vec3 a, b;
    const dtPolyRef start = nav_detail::closestPolygon(*impl_->query, impl_->filter, from, maxDistance, &a);
    const dtPolyRef end = nav_detail::closestPolygon(*impl_->query, impl_->filter, to, maxDistance, &b);
    if (!start || !end) return false;
    if (start == end) return true;
    // Enough search nodes for a path across a whole level; the game's own query keeps fewer.
    std::unique_ptr<dtNavMeshQuery, nav_detail::QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(impl_->mesh.get(), 65535))) return false;
    std::vector<dtPolyRef> path(8192);
    int count = 0;
    const dtStatus status = query->findPath(start, end, &a.x, &b.x, &impl_->filter, path.data(), &count,
                                            static_cast<int>(path.size()));
    return dtStatusSucceed(status) && !dtStatusDetail(status, DT_PARTIAL_RESULT) && count > 0 && path[count - 1] == end;
}

}  // namespace engine
