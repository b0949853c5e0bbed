// Baking a mesh from level geometry: checking the input, binning triangles by tile, building the
// tiles with Recast on a pool of threads, and handing them to Detour.

#include "engine/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "engine/nav/NavMeshInternal.h"

namespace engine {

using navmesh_detail::newImpl;
using navmesh_detail::setError;

namespace {

using nav_detail::finite;

// Each deleter pairs a Recast object with the free function that matches its allocator, so a
// unique_ptr in buildTile gives the object back even when a later stage fails and returns early.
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

// Has three outcomes: data set means a built tile, error set means a failed one, and neither means
// the tile holds nothing walkable, which is not a failure. Nothing here frees data by itself, so
// build must either hand it to the mesh or dtFree it.
struct TileResult {
    unsigned char* data = nullptr;  // dtAlloc'ed, owned until handed to the mesh
    int size = 0;
    std::string error;
};

// Filled by build before the workers start and only read after that, which is why buildTile takes
// it by const reference and needs no lock. The geometry is borrowed and must outlive the bake.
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

// Returns the first problem found, or an empty string when the input can be baked. The order
// matters: later checks index the vertices and divide by the cell sizes, so emptiness, finiteness
// and positive sizes are settled first.
std::string checkInput(const NavGeometry& g, const NavBuildSettings& s) {
    if (g.vertices.empty() || g.indices.empty()) return "geometry has no triangles";
    if (g.indices.size() % 3 != 0) return fmt::format("index count {} is not a multiple of 3", g.indices.size());
    // Recast takes counts and indices as int and reads coordinate 3 * i of a flat array, so three
    // times either count has to fit in an int.
    if (g.vertices.size() > static_cast<size_t>(INT32_MAX / 3) ||
        g.triangleCount() > static_cast<size_t>(INT32_MAX / 3)) {
        return "geometry is too large";
    }
    for (size_t i = 0; i < g.vertices.size(); ++i) {
        if (!finite(g.vertices[i])) return fmt::format("vertex {} is not a finite number", i);
        const glm::vec3& v = g.vertices[i];
        if (std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}) > kMaxNavCoordinate)
            return fmt::format("vertex {} lies beyond {:g} m of the origin", i, kMaxNavCoordinate);
    }
    // Binning and tile building look vertices up by these indices without checking again, so an
    // index past the end has to be stopped here.
    for (size_t i = 0; i < g.indices.size(); ++i) {
        if (g.indices[i] >= g.vertices.size()) {
            return fmt::format("index {} refers to vertex {} of {}", i, g.indices[i], g.vertices.size());
        }
    }
    if (!g.areas.empty()) {
        if (g.areas.size() != g.triangleCount()) {
            return fmt::format("{} area flags for {} triangles", g.areas.size(), g.triangleCount());
        }
        // Recast keeps a span's area in six bits, so 63 is the largest value that survives. Zero
        // is RC_NULL_AREA and makes the triangle unwalkable.
        for (size_t i = 0; i < g.areas.size(); ++i) {
            if (g.areas[i] > RC_WALKABLE_AREA)
                return fmt::format("area flag {} of triangle {} is over 63", g.areas[i], i);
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
    // Starting from a real vertex is possible because an empty list was refused above; starting
    // from zero would stretch the extent to the origin.
    glm::vec3 lo = g.vertices[0], hi = g.vertices[0];
    for (const glm::vec3& v : g.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Each row repeats, in double, a division that build later casts to int, paired with the
    // message for when it grows too large. The 12.0 matches the longest edge used for maxEdgeLen.
    // For example, a 4000 m level at a cellSize of 0.25 gives 16000 cells and passes.
    const std::pair<double, const char*> cells[] = {
        {std::max(double(hi.x) - lo.x, double(hi.z) - lo.z) / s.cellSize,
         "cellSize is too small for the level's extent"},
        {(double(hi.y) - lo.y) / s.cellHeight, "cellHeight is too small for the level's height"},
        {12.0 / s.cellSize, "cellSize is too small"},
        {double(s.agentHeight) / s.cellHeight, "agentHeight is too many cells high"},
        {double(s.agentMaxClimb) / s.cellHeight, "agentMaxClimb is too many cells high"},
        {double(s.agentRadius) / s.cellSize, "agentRadius is too many cells wide"},
        {double(s.minRegionSize) / s.cellSize * (double(s.minRegionSize) / s.cellSize),
         "minRegionSize is too many cells"},
    };
    // Written as a negated comparison so that a NaN count is refused too.
    for (const auto& [count, what] : cells)
        if (!(count <= kMaxCells)) return what;
    return {};
}

// Runs the whole Recast pipeline for one tile and ends with a Detour data block. It runs on
// several threads at once, so it works on its own config, context and buffers and touches nothing
// shared except the constant BuildContext.
TileResult buildTile(const BuildContext& bc, int tx, int tz) {
    TileResult out;
    const auto& tris = bc.tileTris[static_cast<size_t>(tz * bc.tilesX + tx)];
    if (tris.empty()) return out;

    // A copy, because the bounds set below differ from tile to tile.
    rcConfig cfg = bc.base;
    cfg.bmin[0] = bc.bmin.x + static_cast<float>(tx) * bc.tileWorld;
    cfg.bmin[1] = bc.bmin.y;
    cfg.bmin[2] = bc.bmin.z + static_cast<float>(tz) * bc.tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + bc.tileWorld;
    cfg.bmax[1] = bc.bmax.y;
    cfg.bmax[2] = cfg.bmin[2] + bc.tileWorld;
    // The heightfield reaches past the tile on all four sides, so erosion and region building near
    // the edge see the neighbouring ground and adjoining tiles meet. Height needs no such margin,
    // since every tile spans the level's full range.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    // False turns off Recast's logging and timers; failures are reported through out.error
    // instead.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.error = "out of memory for the heightfield";
        return out;
    }

    const NavGeometry& g = *bc.geometry;
    // Only this tile's triangles are gathered, but their indices still refer to the level's full
    // vertex array, so that array is passed along whole.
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
    // Marks triangles no steeper than the slope limit as walkable and leaves the others at the
    // zero they start with.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, bc.verts.data(), nverts, idx.data(), ntris, areas.data());
    // The caller's areas replace only what passed the slope test, so a flag cannot make a steep
    // face walkable. They are stored per level triangle, hence the lookup through tris[i] rather
    // than i.
    if (!g.areas.empty()) {
        for (size_t i = 0; i < tris.size(); ++i) {
            if (areas[i] != RC_NULL_AREA) areas[i] = g.areas[static_cast<size_t>(tris[i])];
        }
    }
    if (!rcRasterizeTriangles(&ctx, bc.verts.data(), nverts, idx.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb)) {
        out.error = "rasterising failed";
        return out;
    }
    // The order matters: this filter can make a low obstacle walkable again, so it has to run
    // before the two that remove ledges and spans without headroom, or it would undo their work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "compacting the heightfield failed";
        return out;
    }
    // The compact form holds what the remaining stages need, so the larger heightfield is dropped
    // early to keep memory down while several tiles are in progress.
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        out.error = "eroding the walkable area failed";
        return out;
    }
    // Blockers are cut out after erosion, so each removes its own footprint with no extra margin
    // for the agent's radius. Marking them before erosion would widen every hole by walkableRadius
    // cells.
    for (const NavBlocker& b : g.blockers) {
        // Compares only the footprint with the bordered tile, not the bare one, so a box just over
        // the edge affects both neighbours alike.
        if (b.max.x < cfg.bmin[0] || b.min.x > cfg.bmax[0] || b.max.z < cfg.bmin[2] || b.min.z > cfg.bmax[2]) continue;
        const float lo[3] = {b.min.x, b.min.y, b.min.z};
        // Span floors are rounded up to the next cell, so reach a little over the top face.
        const float hi[3] = {b.max.x, b.max.y + 2.0f * cfg.ch, b.max.z};
        rcMarkBoxArea(&ctx, lo, hi, RC_NULL_AREA, *chf);
    }
    // Regions are grown from the distance field, so it has to be built first.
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
    // Heights are sampled from the compact heightfield, which is why chf has to live until here.
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        out.error = "building the detail mesh failed";
        return out;
    }
    // Detour indexes vertices with 16 bits and refuses this many. Testing here gives a message
    // that says what to change.
    if (pmesh->nverts >= 0xffff) {
        out.error = fmt::format("tile {},{} has too many vertices; use a smaller tileSize", tx, tz);
        return out;
    }
    if (pmesh->npolys == 0) return out;
    // Detour's default query filter skips polygons whose flags are zero, so each walkable one
    // needs at least one bit set.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? 1 : 0;
    }

    dtNavMeshCreateParams params;
    // Zeroing leaves the off-mesh connection fields empty, so baked tiles carry no off-mesh links.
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
    // The sizes are turned back from whole cells, so the tile records what was really baked: a
    // height of 1.8 at a cellHeight of 0.25 became 8 cells and is stored as 2.0.
    params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    params.tileX = tx;
    // Detour calls the second grid axis y, while here it runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // These bounds come from the polygon mesh because Recast has already taken the border off
    // them. The ones in cfg still include it and would place the tile's vertices wrongly.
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

// Rounds up to a power of two: 15 gives 16, 16 stays 16, and 1 or less gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down: 16 gives 4 and 20 also gives 4. Used on the result of nextPow2, it is exact.
int log2i(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

}  // namespace

// Runs in phases: check the input, derive the shared config, lay out the grid, bin the triangles,
// build the tiles on the pool, then add them to one Detour mesh on the calling thread. On failure
// it returns nullopt with a message, and tile data not yet given to the mesh is freed.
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
    // Height and radius round up and climb rounds down, so rounding never lets the agent through a
    // tighter gap or over a higher step than asked. With a cellHeight of 0.25, a height of 1.8
    // becomes 8 cells and a climb of 0.9 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // The setting is the side of a square in world units while Recast wants an area in cells: 2.0
    // at a cellSize of 0.25 is 8 cells a side, so 64.
    const float regionCells = s.minRegionSize / s.cellSize;
    cfg.minRegionArea = static_cast<int>(regionCells * regionCells);
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Erosion eats walkableRadius cells inwards from the heightfield's edge, so the border must be
    // wider than that to keep its effect out of the tile proper. A radius of 2 gives a border of
    // 5, and a tileSize of 64 then makes a field 74 cells wide.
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
    // Rounds up so that a partly filled last tile still counts: 130 cells with a tileSize of 64
    // give 193 / 64 = 3. A level flat along one axis still gets one tile.
    bc.tilesX = std::max(1, (gw + s.tileSize - 1) / s.tileSize);
    bc.tilesZ = std::max(1, (gh + s.tileSize - 1) / s.tileSize);
    bc.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    const int tileBits = log2i(nextPow2(bc.tilesX * bc.tilesZ));
    if (tileBits > 14) {
        setError(error,
                 fmt::format("level needs {} x {} tiles, over the 16384 a mesh holds; raise tileSize or cellSize",
                             bc.tilesX, bc.tilesZ));
        return std::nullopt;
    }
    // Tile and polygon numbers share one 32-bit reference, and Detour insists on keeping at least
    // 10 bits for its salt, which leaves 22. A grid of 5 x 3 tiles rounds up to 16, takes 4 bits
    // and leaves 18, or 262144 polygons a tile.
    const int polyBits = 22 - tileBits;

    // Bin triangles by the tiles their footprint (plus the tile border) touches.
    bc.tileTris.assign(static_cast<size_t>(bc.tilesX * bc.tilesZ), {});
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        const glm::vec3& a = g.vertices[g.indices[t * 3]];
        const glm::vec3& b = g.vertices[g.indices[t * 3 + 1]];
        const glm::vec3& c = g.vertices[g.indices[t * 3 + 2]];
        // Positions are taken relative to the grid's corner. With tiles 16 wide and a border of
        // 1.25, a triangle from 14 to 15 widens to 12.75 to 16.25 and goes to tiles 0 and 1,
        // though it lies wholly in the first.
        const float minX = std::min({a.x, b.x, c.x}) - border - bc.bmin.x;
        const float maxX = std::max({a.x, b.x, c.x}) + border - bc.bmin.x;
        const float minZ = std::min({a.z, b.z, c.z}) - border - bc.bmin.z;
        const float maxZ = std::max({a.z, b.z, c.z}) + border - bc.bmin.z;
        // The border pushes triangles at the level's rim outside the grid, for example to tile -1,
        // so the range is clamped back to tiles that exist.
        const int x0 = std::clamp(static_cast<int>(std::floor(minX / bc.tileWorld)), 0, bc.tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor(maxX / bc.tileWorld)), 0, bc.tilesX - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor(minZ / bc.tileWorld)), 0, bc.tilesZ - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor(maxZ / bc.tileWorld)), 0, bc.tilesZ - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x)
                bc.tileTris[static_cast<size_t>(z * bc.tilesX + x)].push_back(static_cast<int>(t));
        }
    }

    const int tileTotal = bc.tilesX * bc.tilesZ;
    // Sized in full before the threads start, so each worker writes its own element and the vector
    // never moves under them.
    std::vector<TileResult> results(static_cast<size_t>(tileTotal));
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter gives each tile number to exactly one worker, so a slow tile does not
        // hold up the rest. The number unpacks to column and row: with 5 columns, 13 is column 3
        // of row 2.
        for (int i = next++; i < tileTotal; i = next++) {
            results[static_cast<size_t>(i)] = buildTile(bc, i % bc.tilesX, i / bc.tilesX);
        }
    };
    // hardware_concurrency may return 0 when it does not know, and the clamp below turns that into
    // one worker.
    int workers = s.threads > 0 ? s.threads : static_cast<int>(std::thread::hardware_concurrency());
    workers = std::clamp(workers, 1, std::min(tileTotal, 32));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread takes a share as well; with one worker no thread is
    // started.
    for (int i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    // Results may be read only after every worker has finished.
    for (auto& t : pool) t.join();

    // Clears each pointer as it goes and skips null ones, so tiles already handed to the mesh are
    // left alone.
    auto freeAll = [&results] {
        for (auto& r : results) {
            if (r.data) dtFree(r.data);
            r.data = nullptr;
        }
    };
    // Scanning in tile order reports the lowest-numbered failure, whichever thread happened to
    // finish first.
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
    // Nothing owns the mesh yet at this point, so it is freed by hand.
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
        // DT_TILE_FREE_DATA lets Detour free the block along with the tile, but only once the call
        // succeeds. A refused block is still ours, and freeAll releases it with those not yet
        // added.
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
    // The hash ties the mesh to its exact input; loadOrBake compares it to decide whether a saved
    // file is stale.
    impl->sourceHash = hashOf(g, s);
    impl->settings = s;
    return NavMesh(std::move(impl));
}

}  // namespace engine
