#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>
#include <vector>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "engine/nav/NavDetour.h"

namespace engine {

namespace {

using nav_detail::finite;

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// FNV-1a, 64 bit: stable across runs and machines of one byte order.
class Hasher {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    template <typename T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    uint64_t get() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ull;
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

struct TileResult {
    unsigned char* data = nullptr;  // dtAlloc'ed, owned until handed to the mesh
    int size = 0;
    std::string error;
};

struct BuildContext {
    const NavGeometry* geometry = nullptr;
    std::vector<float> verts;  // flat xyz for Recast
    rcConfig base{};           // shared part of every tile's config
    glm::vec3 bmin{0.0f};
    glm::vec3 bmax{0.0f};
    int tilesX = 0;
    int tilesZ = 0;
    float tileWorld = 0.0f;
    std::vector<std::vector<int>> tileTris;  // triangle indices touching each tile (with border)
};

std::string checkInput(const NavGeometry& g, const NavBuildSettings& s) {
    if (g.vertices.empty() || g.indices.empty()) return "geometry has no triangles";
    if (g.indices.size() % 3 != 0) return fmt::format("index count {} is not a multiple of 3", g.indices.size());
    if (g.vertices.size() > static_cast<size_t>(INT32_MAX / 3) || g.triangleCount() > static_cast<size_t>(INT32_MAX / 3)) {
        return "geometry is too large";
    }
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        if (!finite(g.vertices[i])) return fmt::format("vertex {} is not a finite number", i);
        const glm::vec3& v = g.vertices[i];
        if (std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}) > kMaxNavCoordinate)
            return fmt::format("vertex {} lies beyond {:g} m of the origin", i, kMaxNavCoordinate);
    }
    for (size_t i = 0; i < g.indices.size(); ++i) {
        if (g.indices[i] >= g.vertices.size()) {
            return fmt::format("index {} refers to vertex {} of {}", i, g.indices[i], g.vertices.size());
        }
    }
    if (!g.areas.empty()) {
        if (g.areas.size() != g.triangleCount()) {
            return fmt::format("{} area flags for {} triangles", g.areas.size(), g.triangleCount());
        }
        for (size_t i = 0; i < g.areas.size(); ++i) {
            if (g.areas[i] > RC_WALKABLE_AREA) return fmt::format("area flag {} of triangle {} is over 63", g.areas[i], i);
        }
    }
    for (size_t i = 0; i < g.blockers.size(); ++i) {
        const NavBlocker& b = g.blockers[i];
        if (!finite(b.min) || !finite(b.max) || b.min.x > b.max.x || b.min.y > b.max.y || b.min.z > b.max.z) {
            return fmt::format("blocker {} is not a finite box with min <= max", i);
        }
    }
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(s.cellSize)) return "cellSize must be above 0";
    if (!positive(s.cellHeight)) return "cellHeight must be above 0";
    if (!positive(s.agentHeight)) return "agentHeight must be above 0";
    if (!std::isfinite(s.agentRadius) || s.agentRadius < 0.0f) return "agentRadius must not be negative";
    if (!std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0.0f) return "agentMaxClimb must not be negative";
    if (!std::isfinite(s.agentMaxSlope) || s.agentMaxSlope <= 0.0f || s.agentMaxSlope >= 90.0f) {
        return "agentMaxSlope must be between 0 and 90 degrees";
    }
    if (s.tileSize < 8 || s.tileSize > 1024) return "tileSize must be 8 to 1024 cells";
    if (!std::isfinite(s.minRegionSize) || s.minRegionSize < 0.0f) return "minRegionSize must not be negative";
    // Every size becomes a whole number of cells; one too large for an int cannot be baked.
    constexpr double kMaxCells = 1e8;
    glm::vec3 lo = g.vertices[0], hi = g.vertices[0];
    for (const glm::vec3& v : g.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const std::pair<double, const char*> cells[] = {
        {std::max(double(hi.x) - lo.x, double(hi.z) - lo.z) / s.cellSize, "cellSize is too small for the level's extent"},
        {(double(hi.y) - lo.y) / s.cellHeight, "cellHeight is too small for the level's height"},
        {12.0 / s.cellSize, "cellSize is too small"},
        {double(s.agentHeight) / s.cellHeight, "agentHeight is too many cells high"},
        {double(s.agentMaxClimb) / s.cellHeight, "agentMaxClimb is too many cells high"},
        {double(s.agentRadius) / s.cellSize, "agentRadius is too many cells wide"},
        {double(s.minRegionSize) / s.cellSize * (double(s.minRegionSize) / s.cellSize), "minRegionSize is too many cells"},
    };
    for (const auto& [count, what] : cells)
        if (!(count <= kMaxCells)) return what;
    return {};
}

TileResult buildTile(const BuildContext& bc, int tx, int tz) {
    TileResult out;
    const auto& tris = bc.tileTris[static_cast<size_t>(tz * bc.tilesX + tx)];
    if (tris.empty()) return out;

    rcConfig cfg = bc.base;
    cfg.bmin[0] = bc.bmin.x + static_cast<float>(tx) * bc.tileWorld;
    cfg.bmin[1] = bc.bmin.y;
    cfg.bmin[2] = bc.bmin.z + static_cast<float>(tz) * bc.tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + bc.tileWorld;
    cfg.bmax[1] = bc.bmax.y;
    cfg.bmax[2] = cfg.bmin[2] + bc.tileWorld;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.error = "out of memory for the heightfield";
        return out;
    }

    const NavGeometry& g = *bc.geometry;
    std::vector<int> idx(tris.size() * 3);
    for (size_t i = 0; i < tris.size(); ++i) {
        const size_t t = static_cast<size_t>(tris[i]) * 3;
        idx[i * 3 + 0] = static_cast<int>(g.indices[t + 0]);
        idx[i * 3 + 1] = static_cast<int>(g.indices[t + 1]);
        idx[i * 3 + 2] = static_cast<int>(g.indices[t + 2]);
    }
    std::vector<unsigned char> areas(tris.size(), 0);
    const int nverts = static_cast<int>(g.vertices.size());
    const int ntris = static_cast<int>(tris.size());
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, bc.verts.data(), nverts, idx.data(), ntris, areas.data());
    if (!g.areas.empty()) {
        for (size_t i = 0; i < tris.size(); ++i) {
            if (areas[i] != RC_NULL_AREA) areas[i] = g.areas[static_cast<size_t>(tris[i])];
        }
    }
    if (!rcRasterizeTriangles(&ctx, bc.verts.data(), nverts, idx.data(), areas.data(), ntris, *solid, cfg.walkableClimb)) {
        out.error = "rasterising failed";
        return out;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "compacting the heightfield failed";
        return out;
    }
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        out.error = "eroding the walkable area failed";
        return out;
    }
    for (const NavBlocker& b : g.blockers) {
        if (b.max.x < cfg.bmin[0] || b.min.x > cfg.bmax[0] || b.max.z < cfg.bmin[2] || b.min.z > cfg.bmax[2]) continue;
        const float lo[3] = {b.min.x, b.min.y, b.min.z};
        // Span floors are rounded up to the next cell, so reach a little over the top face.
        const float hi[3] = {b.max.x, b.max.y + 2.0f * cfg.ch, b.max.z};
        rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *chf);
    }
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        out.error = "building regions failed";
        return out;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        out.error = "building contours failed";
        return out;
    }
    if (cset->nconts == 0) return out;  // nothing walkable here
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        out.error = "building polygons failed";
        return out;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        out.error = "building the detail mesh failed";
        return out;
    }
    if (pmesh->nverts >= 0xffff) {
        out.error = fmt::format("tile {},{} has too many vertices; use a smaller tileSize", tx, tz);
        return out;
    }
    if (pmesh->npolys == 0) return out;
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? 1 : 0;
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        out.error = fmt::format("creating Detour data for tile {},{} failed", tx, tz);
        out.data = nullptr;
        out.size = 0;
    }
    return out;
}

int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

int log2i(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

std::unique_ptr<NavMesh::Impl> newImpl(dtNavMesh* mesh, std::string* error) {
    auto impl = std::make_unique<NavMesh::Impl>();
    impl->mesh.reset(mesh);
    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(mesh, 2048))) {
        setError(error, "could not set up the mesh query");
        return nullptr;
    }
    return impl;
}

// Mirrors the layout that dtNavMesh::addTile reads, so a truncated or padded tile is refused
// before Detour walks off its end.
bool finite(const float* v, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Checks a baked tile as Detour will use it: Detour trusts every index and count in a tile, so a
// crafted one would read and write outside its arrays. Empty when the tile is sound.
std::string checkTile(const unsigned char* data, int size) {
    if (size < static_cast<int>(sizeof(dtMeshHeader))) return "shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a Detour tile";
    if (h.vertCount < 3 || h.polyCount < 1 || h.maxLinkCount < 1 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 || h.layer < 0) {
        return "counts out of range";
    }
    if (h.vertCount > 0xffff || h.polyCount > 0xffff) return "more vertices or polygons than a tile can index";
    auto align4 = [](int64_t x) { return (x + 3) & ~int64_t{3}; };
    const int64_t vertsAt = align4(sizeof(dtMeshHeader));
    const int64_t polysAt = vertsAt + align4(int64_t{12} * h.vertCount);
    const int64_t linksAt = polysAt + align4(static_cast<int64_t>(sizeof(dtPoly)) * h.polyCount);
    const int64_t detailAt = linksAt + align4(static_cast<int64_t>(sizeof(dtLink)) * h.maxLinkCount);
    const int64_t detailVertsAt = detailAt + align4(static_cast<int64_t>(sizeof(dtPolyDetail)) * h.detailMeshCount);
    const int64_t detailTrisAt = detailVertsAt + align4(int64_t{12} * h.detailVertCount);
    const int64_t bvAt = detailTrisAt + align4(int64_t{4} * h.detailTriCount);
    const int64_t offMeshAt = bvAt + align4(static_cast<int64_t>(sizeof(dtBVNode)) * h.bvNodeCount);
    const int64_t end = offMeshAt + align4(static_cast<int64_t>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    if (end != size) return "size does not match its counts";
    if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableHeight) ||
        !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) || h.bmin[0] > h.bmax[0] ||
        h.bmin[1] > h.bmax[1] || h.bmin[2] > h.bmax[2]) {
        return "bounds are not finite";
    }
    // Ground polygons come first, each with its detail mesh; then one polygon per off-mesh link.
    if (h.offMeshBase != h.detailMeshCount || h.polyCount != h.offMeshBase + h.offMeshConCount)
        return "polygon kinds do not match their counts";

    std::vector<float> verts(static_cast<size_t>(h.vertCount) * 3);
    std::memcpy(verts.data(), data + vertsAt, verts.size() * sizeof(float));
    if (!finite(verts.data(), static_cast<int64_t>(verts.size()))) return "a vertex is not finite";
    std::vector<float> detailVerts(static_cast<size_t>(h.detailVertCount) * 3);
    if (!detailVerts.empty()) std::memcpy(detailVerts.data(), data + detailVertsAt, detailVerts.size() * sizeof(float));
    if (!finite(detailVerts.data(), static_cast<int64_t>(detailVerts.size()))) return "a detail vertex is not finite";

    for (int ip = 0; ip < h.polyCount; ++ip) {
        dtPoly p;
        std::memcpy(&p, data + polysAt + static_cast<int64_t>(sizeof(dtPoly)) * ip, sizeof p);
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (offMesh != (ip >= h.offMeshBase)) return fmt::format("polygon {} is of the wrong kind", ip);
        if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return fmt::format("polygon {} has {} vertices", ip, p.vertCount);
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return fmt::format("polygon {} names vertex {}", ip, p.verts[k]);
            const unsigned short nei = p.neis[k];
            if (nei & DT_EXT_LINK) {
                if ((nei & 0xff) > 7 && (nei & 0xff) != 0xff) return fmt::format("polygon {} has a bad border", ip);
            } else if (nei != 0 && nei - 1 >= h.polyCount) {
                return fmt::format("polygon {} names neighbour {}", ip, nei - 1);
            }
        }
        if (offMesh) continue;
        dtPolyDetail d;
        std::memcpy(&d, data + detailAt + static_cast<int64_t>(sizeof(dtPolyDetail)) * ip, sizeof d);
        if (int64_t{d.vertBase} + d.vertCount > h.detailVertCount || int64_t{d.triBase} + d.triCount > h.detailTriCount)
            return fmt::format("detail mesh {} is out of range", ip);
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = data + detailTrisAt + (int64_t{d.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount) return fmt::format("detail mesh {} names a missing vertex", ip);
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, data + bvAt + static_cast<int64_t>(sizeof(dtBVNode)) * i, sizeof n);
        // A leaf names a polygon; an inner node skips forward, never past the end.
        if (n.i >= h.polyCount || (n.i < 0 && (n.i == INT32_MIN || -n.i > h.bvNodeCount - i)))
            return fmt::format("tree node {} is out of range", i);
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection c;
        std::memcpy(&c, data + offMeshAt + static_cast<int64_t>(sizeof(dtOffMeshConnection)) * i, sizeof c);
        if (c.poly != h.offMeshBase + i || !finite(c.pos, 6) || !std::isfinite(c.rad))
            return fmt::format("off-mesh link {} is out of range", i);
    }
    return {};
}

bool saneSettings(const NavBuildSettings& s) {
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.minRegionSize})
        if (!std::isfinite(v) || v < 0.f || v > 1e6f) return false;
    return s.cellSize > 0.f && s.cellHeight > 0.f && s.tileSize > 0 && s.tileSize <= 4096;
}

constexpr char kMagic[4] = {'H', 'N', 'A', 'V'};

class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& b) : b_(b) {}
    template <typename T>
    bool read(T* out) {
        if (b_.size() - pos_ < sizeof(T)) return false;
        std::memcpy(out, b_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    const unsigned char* take(size_t n) {
        if (b_.size() - pos_ < n) return nullptr;
        const unsigned char* p = b_.data() + pos_;
        pos_ += n;
        return p;
    }
    size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ == b_.size(); }

private:
    const std::vector<unsigned char>& b_;
    size_t pos_ = 0;
};

template <typename T>
void put(std::vector<unsigned char>& out, const T& v) {
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

void putSettings(std::vector<unsigned char>& out, const NavBuildSettings& s) {
    put(out, s.cellSize);
    put(out, s.cellHeight);
    put(out, s.agentRadius);
    put(out, s.agentHeight);
    put(out, s.agentMaxClimb);
    put(out, s.agentMaxSlope);
    put(out, static_cast<int32_t>(s.tileSize));
    put(out, s.minRegionSize);
}

bool readSettings(Reader& r, NavBuildSettings* s) {
    int32_t tile = 0;
    bool ok = r.read(&s->cellSize) && r.read(&s->cellHeight) && r.read(&s->agentRadius) && r.read(&s->agentHeight) &&
              r.read(&s->agentMaxClimb) && r.read(&s->agentMaxSlope) && r.read(&tile) && r.read(&s->minRegionSize);
    s->tileSize = tile;
    return ok;
}

}  // namespace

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

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::~NavMesh() = default;

uint64_t NavMesh::sourceHash() const { return impl_->sourceHash; }
const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }

int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh* m = impl_->mesh.get();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header && t->dataSize > 0) ++n;
    }
    return n;
}

int NavMesh::polygonCount() const {
    int n = 0;
    const dtNavMesh* m = impl_->mesh.get();
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

uint64_t NavMesh::hashOf(const NavGeometry& g, const NavBuildSettings& s) {
    Hasher h;
    h.value(kFileVersion);
    h.value(static_cast<uint64_t>(g.vertices.size()));
    for (const glm::vec3& v : g.vertices) {
        h.value(v.x);
        h.value(v.y);
        h.value(v.z);
    }
    h.value(static_cast<uint64_t>(g.indices.size()));
    if (!g.indices.empty()) h.bytes(g.indices.data(), g.indices.size() * sizeof(uint32_t));
    h.value(static_cast<uint64_t>(g.areas.size()));
    if (!g.areas.empty()) h.bytes(g.areas.data(), g.areas.size());
    h.value(static_cast<uint64_t>(g.blockers.size()));
    for (const NavBlocker& b : g.blockers) {
        for (float v : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}) h.value(v);
    }
    std::vector<unsigned char> settings;
    putSettings(settings, s);  // threads is left out: it does not change the mesh
    h.bytes(settings.data(), settings.size());
    return h.get();
}

std::optional<NavMesh> NavMesh::build(const NavGeometry& g, const NavBuildSettings& s, std::string* error) {
    if (std::string bad = checkInput(g, s); !bad.empty()) {
        setError(error, bad);
        return std::nullopt;
    }
    BuildContext bc;
    bc.geometry = &g;
    bc.verts.reserve(g.vertices.size() * 3);
    bc.bmin = g.vertices[0];
    bc.bmax = g.vertices[0];
    for (const glm::vec3& v : g.vertices) {
        bc.verts.insert(bc.verts.end(), {v.x, v.y, v.z});
        bc.bmin = glm::min(bc.bmin, v);
        bc.bmax = glm::max(bc.bmax, v);
    }

    rcConfig& cfg = bc.base;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    const float regionCells = s.minRegionSize / s.cellSize;
    cfg.minRegionArea = static_cast<int>(regionCells * regionCells);
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    int gw = 0;
    int gh = 0;
    const float bmin[3] = {bc.bmin.x, bc.bmin.y, bc.bmin.z};
    const float bmax[3] = {bc.bmax.x, bc.bmax.y, bc.bmax.z};
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
    bc.tilesX = std::max(1, (gw + s.tileSize - 1) / s.tileSize);
    bc.tilesZ = std::max(1, (gh + s.tileSize - 1) / s.tileSize);
    bc.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const int tileBits = log2i(nextPow2(bc.tilesX * bc.tilesZ));
    if (tileBits > 14) {
        setError(error, fmt::format("level needs {} x {} tiles, over the 16384 a mesh holds; raise tileSize or cellSize",
                                    bc.tilesX, bc.tilesZ));
        return std::nullopt;
    }
    const int polyBits = 22 - tileBits;

    // Bin triangles by the tiles their footprint (plus the tile border) touches.
    bc.tileTris.assign(static_cast<size_t>(bc.tilesX * bc.tilesZ), {});
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        const glm::vec3& a = g.vertices[g.indices[t * 3]];
        const glm::vec3& b = g.vertices[g.indices[t * 3 + 1]];
        const glm::vec3& c = g.vertices[g.indices[t * 3 + 2]];
        const float minX = std::min({a.x, b.x, c.x}) - border - bc.bmin.x;
        const float maxX = std::max({a.x, b.x, c.x}) + border - bc.bmin.x;
        const float minZ = std::min({a.z, b.z, c.z}) - border - bc.bmin.z;
        const float maxZ = std::max({a.z, b.z, c.z}) + border - bc.bmin.z;
        const int x0 = std::clamp(static_cast<int>(std::floor(minX / bc.tileWorld)), 0, bc.tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor(maxX / bc.tileWorld)), 0, bc.tilesX - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor(minZ / bc.tileWorld)), 0, bc.tilesZ - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor(maxZ / bc.tileWorld)), 0, bc.tilesZ - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) bc.tileTris[static_cast<size_t>(z * bc.tilesX + x)].push_back(static_cast<int>(t));
        }
    }

    const int tileTotal = bc.tilesX * bc.tilesZ;
    std::vector<TileResult> results(static_cast<size_t>(tileTotal));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < tileTotal; i = next++) {
            results[static_cast<size_t>(i)] = buildTile(bc, i % bc.tilesX, i / bc.tilesX);
        }
    };
    int workers = s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
    workers = std::clamp(workers, 1, std::min(tileTotal, 32));
    std::vector<std::thread> pool;
    for (int i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    auto freeAll = [&results] {
        for (auto& r : results) {
            if (r.data) dtFree(r.data);
            r.data = nullptr;
        }
    };
    for (size_t i = 0; i < results.size(); ++i) {
        if (!results[i].error.empty()) {
            setError(error, results[i].error);
            freeAll();
            return std::nullopt;
        }
    }

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    params.orig[0] = bc.bmin.x;
    params.orig[1] = bc.bmin.y;
    params.orig[2] = bc.bmin.z;
    params.tileWidth = bc.tileWorld;
    params.tileHeight = bc.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        if (mesh) dtFreeNavMesh(mesh);
        freeAll();
        setError(error, "could not set up the navigation mesh");
        return std::nullopt;
    }
    auto impl = newImpl(mesh, error);
    if (!impl) {
        freeAll();
        return std::nullopt;
    }
    int added = 0;
    for (auto& r : results) {
        if (!r.data) continue;
        if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            freeAll();
            setError(error, "Detour refused a built tile");
            return std::nullopt;
        }
        r.data = nullptr;  // the mesh owns it now
        ++added;
    }
    if (added == 0) {
        setError(error, "nothing in the geometry is walkable with these settings");
        return std::nullopt;
    }
    impl->sourceHash = hashOf(g, s);
    impl->settings = s;
    return NavMesh(std::move(impl));
}

bool NavMesh::save(const std::filesystem::path& path, std::string* error) const {
    const dtNavMesh* m = impl_->mesh.get();
    std::vector<unsigned char> payload;
    const dtNavMeshParams* p = m->getParams();
    putSettings(payload, impl_->settings);
    put(payload, p->orig[0]);
    put(payload, p->orig[1]);
    put(payload, p->orig[2]);
    put(payload, p->tileWidth);
    put(payload, p->tileHeight);
    put(payload, static_cast<int32_t>(p->maxTiles));
    put(payload, static_cast<int32_t>(p->maxPolys));
    const uint32_t tiles = static_cast<uint32_t>(tileCount());
    put(payload, tiles);
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        put(payload, static_cast<uint32_t>(t->dataSize));
        payload.insert(payload.end(), t->data, t->data + t->dataSize);
    }
    Hasher payloadHash;
    payloadHash.bytes(payload.data(), payload.size());

    std::vector<unsigned char> file;
    file.insert(file.end(), kMagic, kMagic + 4);
    put(file, kFileVersion);
    put(file, impl_->sourceHash);
    put(file, payloadHash.get());
    put(file, static_cast<uint64_t>(payload.size()));
    file.insert(file.end(), payload.begin(), payload.end());

    // Test runs in parallel may bake the same level at once: each writes a temporary of its own.
    DurableFile out(path);
    if (!out.write(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()))) {
        setError(error, out.error());
        return false;
    }
    return true;
}

std::optional<NavMesh> NavMesh::load(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, fmt::format("{}: cannot open", path.string()));
        return std::nullopt;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadBytes(bytes, path.string(), error);
}

std::optional<NavMesh> NavMesh::loadBytes(const std::vector<unsigned char>& bytes, const std::string& source,
                                          std::string* error) {
    auto bad = [&](std::string_view what) {
        setError(error, fmt::format("{}: {}", source, what));
        return std::nullopt;
    };
    Reader r(bytes);
    const unsigned char* magic = r.take(4);
    if (!magic || std::memcmp(magic, kMagic, 4) != 0) return bad("not a navigation mesh file");
    uint32_t version = 0;
    uint64_t sourceHash = 0;
    uint64_t payloadHash = 0;
    uint64_t payloadSize = 0;
    if (!r.read(&version)) return bad("truncated header");
    if (version != kFileVersion) return bad(fmt::format("format version {}, expected {}", version, kFileVersion));
    if (!r.read(&sourceHash) || !r.read(&payloadHash) || !r.read(&payloadSize)) return bad("truncated header");
    if (payloadSize != bytes.size() - r.pos()) return bad("file length does not match its header");
    Hasher h;
    h.bytes(bytes.data() + r.pos(), bytes.size() - r.pos());
    if (h.get() != payloadHash) return bad("contents are damaged (checksum mismatch)");

    NavBuildSettings settings;
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    int32_t maxTiles = 0;
    int32_t maxPolys = 0;
    uint32_t tiles = 0;
    if (!readSettings(r, &settings) || !r.read(&params.orig[0]) || !r.read(&params.orig[1]) ||
        !r.read(&params.orig[2]) || !r.read(&params.tileWidth) || !r.read(&params.tileHeight) || !r.read(&maxTiles) ||
        !r.read(&maxPolys) || !r.read(&tiles)) {
        return bad("truncated mesh parameters");
    }
    params.maxTiles = maxTiles;
    params.maxPolys = maxPolys;
    if (maxTiles <= 0 || maxTiles > (1 << 14) || maxPolys <= 0 || maxPolys > (1 << 22) ||
        tiles > static_cast<uint32_t>(maxTiles)) {
        return bad("mesh parameters out of range");
    }
    // A zero or non-finite tile size or origin sends every later query into endless tile loops.
    if (!finite(params.orig, 3) || std::fabs(params.orig[0]) > 1e6f || std::fabs(params.orig[1]) > 1e6f ||
        std::fabs(params.orig[2]) > 1e6f || !(params.tileWidth > 0.01f && params.tileWidth < 1e5f) ||
        !(params.tileHeight > 0.01f && params.tileHeight < 1e5f)) {
        return bad("mesh origin or tile size out of range");
    }
    if (!saneSettings(settings)) return bad("build settings out of range");
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        if (mesh) dtFreeNavMesh(mesh);
        return bad("mesh parameters rejected");
    }
    auto impl = newImpl(mesh, error);
    if (!impl) return std::nullopt;
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t size = 0;
        if (!r.read(&size)) return bad("truncated tile list");
        const unsigned char* src = r.take(size);
        if (!src || size > INT32_MAX) return bad(fmt::format("tile {} is truncated", i));
        if (const std::string why = checkTile(src, static_cast<int>(size)); !why.empty())
            return bad(fmt::format("tile {} is malformed ({})", i, why));
        dtMeshHeader header;
        std::memcpy(&header, src, sizeof header);
        if (header.polyCount > maxPolys) return bad(fmt::format("tile {} has more polygons than the mesh allows", i));
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return bad("out of memory");
        std::memcpy(data, src, size);
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return bad(fmt::format("tile {} was refused", i));
        }
    }
    if (!r.atEnd()) return bad("trailing bytes after the last tile");
    impl->sourceHash = sourceHash;
    impl->settings = settings;
    return NavMesh(std::move(impl));
}

std::optional<NavMesh> NavMesh::loadOrBake(const std::filesystem::path& bin, const NavGeometry& geometry,
                                           const NavBuildSettings& settings, std::string* error) {
    const uint64_t want = hashOf(geometry, settings);
    const char* why = "mesh missing";
    std::error_code ec;
    if (std::filesystem::exists(bin, ec)) {
        std::string loadError;
        auto loaded = load(bin, &loadError);
        if (loaded && loaded->sourceHash() == want) return loaded;
        why = loaded ? "mesh stale" : "mesh damaged";
    }
    auto built = build(geometry, settings, error);
    if (!built) return std::nullopt;
    Log::info(fmt::format("nav: baked {} at load ({})", bin.stem().string(), why));
    std::string saveError;
    if (!built->save(bin, &saveError)) Log::warn(fmt::format("nav: could not store the baked mesh: {}", saveError));
    return built;
}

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
