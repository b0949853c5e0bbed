// The mesh's file: its layout, saving it durably, loading it with every tile checked before Detour
// trusts it, and loading or baking anew when the file is missing, stale or damaged.

#include "engine/nav/NavMesh.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include <fmt/format.h>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshInternal.h"

namespace engine {

using navmesh_detail::Hasher;
using navmesh_detail::newImpl;
using navmesh_detail::putSettings;
using navmesh_detail::setError;

namespace {

// A count of zero gives true without touching the pointer, so an empty detail vertex list passes.
bool finite(const float* v, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Checks a baked tile as Detour will use it: Detour trusts every index and count in a tile, so a
// crafted one would read and write outside its arrays. Empty when the tile is sound.
// Mirrors the layout that dtNavMesh::addTile reads, so a truncated or padded tile is refused
// before Detour walks off its end.
std::string checkTile(const unsigned char* data, int size) {
    // The header is copied out rather than cast in place, because a tile may start at any byte
    // offset in the file.
    if (size < static_cast<int>(sizeof(dtMeshHeader))) return "shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a Detour tile";
    // A real tile has at least one triangle, hence three vertices and one polygon. Refusing
    // negative counts here also keeps the offsets below from running backwards.
    if (h.vertCount < 3 || h.polyCount < 1 || h.maxLinkCount < 1 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 || h.layer < 0) {
        return "counts out of range";
    }
    if (h.vertCount > 0xffff || h.polyCount > 0xffff) return "more vertices or polygons than a tile can index";
    // Detour pads each section to four bytes: 5 becomes 8, and 8 stays 8.
    auto align4 = [](int64_t x) { return (x + 3) & ~int64_t{3}; };
    // Each section starts where the one before it ends, in the order Detour lays them out. The
    // sums are done in 64 bits because a count near the int limit times its element size would
    // overflow 32.
    const int64_t vertsAt = align4(sizeof(dtMeshHeader));
    const int64_t polysAt = vertsAt + align4(int64_t{12} * h.vertCount);
    const int64_t linksAt = polysAt + align4(static_cast<int64_t>(sizeof(dtPoly)) * h.polyCount);
    const int64_t detailAt = linksAt + align4(static_cast<int64_t>(sizeof(dtLink)) * h.maxLinkCount);
    const int64_t detailVertsAt = detailAt + align4(static_cast<int64_t>(sizeof(dtPolyDetail)) * h.detailMeshCount);
    const int64_t detailTrisAt = detailVertsAt + align4(int64_t{12} * h.detailVertCount);
    const int64_t bvAt = detailTrisAt + align4(int64_t{4} * h.detailTriCount);
    const int64_t offMeshAt = bvAt + align4(static_cast<int64_t>(sizeof(dtBVNode)) * h.bvNodeCount);
    const int64_t end = offMeshAt + align4(static_cast<int64_t>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
    // An exact match proves that every section lies within the buffer, which all the copies below
    // rely on.
    if (end != size) return "size does not match its counts";
    if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb) ||
        h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] || h.bmin[2] > h.bmax[2]) {
        return "bounds are not finite";
    }
    // Ground polygons come first, each with its detail mesh; then one polygon per off-mesh link.
    if (h.offMeshBase != h.detailMeshCount || h.polyCount != h.offMeshBase + h.offMeshConCount)
        return "polygon kinds do not match their counts";

    // Copied into a vector so that the floats are aligned when they are read.
    std::vector<float> verts(static_cast<size_t>(h.vertCount) * 3);
    std::memcpy(verts.data(), data + vertsAt, verts.size() * sizeof(float));
    if (!finite(verts.data(), static_cast<int64_t>(verts.size()))) return "a vertex is not finite";
    std::vector<float> detailVerts(static_cast<size_t>(h.detailVertCount) * 3);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!detailVerts.empty()) std::memcpy(detailVerts.data(), data + detailVertsAt, detailVerts.size() * sizeof(float));
    if (!finite(detailVerts.data(), static_cast<int64_t>(detailVerts.size()))) return "a detail vertex is not finite";

    for (int ip = 0; ip < h.polyCount; ++ip) {
        dtPoly p;
        std::memcpy(&p, data + polysAt + static_cast<int64_t>(sizeof(dtPoly)) * ip, sizeof p);
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // The kind must follow from the position: ground polygons below offMeshBase, off-mesh ones
        // from there on. The detail lookup further down depends on that split.
        if (offMesh != (ip >= h.offMeshBase)) return fmt::format("polygon {} is of the wrong kind", ip);
        if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return fmt::format("polygon {} has {} vertices", ip, p.vertCount);
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return fmt::format("polygon {} names vertex {}", ip, p.verts[k]);
            // With DT_EXT_LINK set, the low byte holds the side of the tile the edge opens on.
            // Otherwise the value is a neighbour's index plus one, so 0 means no neighbour and 5
            // means polygon 4.
            const unsigned short nei = p.neis[k];
            if (nei & DT_EXT_LINK) {
                if ((nei & 0xff) > 7 && (nei & 0xff) != 0xff) return fmt::format("polygon {} has a bad border", ip);
            } else if (nei != 0 && nei - 1 >= h.polyCount) {
                return fmt::format("polygon {} names neighbour {}", ip, nei - 1);
            }
        }
        // The detail table has entries for ground polygons only, so using ip on an off-mesh one
        // would read past its end.
        if (offMesh) continue;
        dtPolyDetail d;
        std::memcpy(&d, data + detailAt + static_cast<int64_t>(sizeof(dtPolyDetail)) * ip, sizeof d);
        // Widened to 64 bits before adding, since a huge base plus a small count could wrap round
        // and appear to fit.
        if (int64_t{d.vertBase} + d.vertCount > h.detailVertCount || int64_t{d.triBase} + d.triCount > h.detailTriCount)
            return fmt::format("detail mesh {} is out of range", ip);
        for (int t = 0; t < d.triCount; ++t) {
            // Each triangle takes four bytes, of which the first three are vertex numbers. Numbers
            // below the polygon's vertex count mean its own corners and the rest its detail
            // vertices, so 4 corners and 2 detail vertices allow 0 to 5.
            const unsigned char* tri = data + detailTrisAt + (int64_t{d.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount)
                    return fmt::format("detail mesh {} names a missing vertex", ip);
        }
    }
    // In a tree of 10 nodes, node 3 may skip at most 7, which lands exactly on the end. INT32_MIN
    // is tested on its own first because negating it overflows.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, data + bvAt + static_cast<int64_t>(sizeof(dtBVNode)) * i, sizeof n);
        // A leaf names a polygon; an inner node skips forward, never past the end.
        if (n.i >= h.polyCount || (n.i < 0 && (n.i == INT32_MIN || -n.i > h.bvNodeCount - i)))
            return fmt::format("tree node {} is out of range", i);
    }
    // Link number i must belong to polygon offMeshBase + i, so links and off-mesh polygons pair up
    // one to one. The six floats of pos are its two end points.
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection c;
        std::memcpy(&c, data + offMeshAt + static_cast<int64_t>(sizeof(dtOffMeshConnection)) * i, sizeof c);
        if (c.poly != h.offMeshBase + i || !finite(c.pos, 6) || !std::isfinite(c.rad))
            return fmt::format("off-mesh link {} is out of range", i);
    }
    return {};
}

// A coarse check of settings read from a file, not the full one a bake goes through in checkInput.
// Whether they are the settings wanted is decided by the hash in loadOrBake.
bool saneSettings(const NavBuildSettings& s) {
    for (float v :
         {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.minRegionSize})
        if (!std::isfinite(v) || v < 0.f || v > 1e6f) return false;
    return s.cellSize > 0.f && s.cellHeight > 0.f && s.tileSize > 0 && s.tileSize <= 4096;
}

// Four bytes with no terminator, so they are compared with memcmp and never as a string.
constexpr char kMagic[4] = {'H', 'N', 'A', 'V'};

// A cursor over the file's bytes. It keeps a reference, so the vector must outlive it, and pos_
// never passes the end because both read and take check before they advance.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& b) : b_(b) {}
    template <typename T>
    bool read(T* out) {
        // Subtracting from the size cannot wrap, while adding a large length to pos_ could. A
        // failed read leaves both the output and the position as they were.
        if (b_.size() - pos_ < sizeof(T)) return false;
        std::memcpy(out, b_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    // Returns a pointer into the buffer, not a copy, or null when fewer than n bytes remain.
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

// Appends the value's raw bytes in the machine's own order, so it suits only plain types. Callers
// cast to fixed-width integers to keep the layout the same everywhere.
template <typename T>
void put(std::vector<unsigned char>& out, const T& v) {
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

}  // namespace

// This order is part of the file format: readSettings must read the same fields in the same
// sequence, and a change needs a new kFileVersion. The thread count is left out, since it does not
// alter the baked result.
void navmesh_detail::putSettings(std::vector<unsigned char>& out, const NavBuildSettings& s) {
    put(out, s.cellSize);
    put(out, s.cellHeight);
    put(out, s.agentRadius);
    put(out, s.agentHeight);
    put(out, s.agentMaxClimb);
    put(out, s.agentMaxSlope);
    put(out, static_cast<int32_t>(s.tileSize));
    put(out, s.minRegionSize);
}

namespace {

// Stops at the first short read, leaving later fields unset, so the caller must drop the settings
// when this returns false.
bool readSettings(Reader& r, NavBuildSettings* s) {
    int32_t tile = 0;
    bool ok = r.read(&s->cellSize) && r.read(&s->cellHeight) && r.read(&s->agentRadius) && r.read(&s->agentHeight) &&
              r.read(&s->agentMaxClimb) && r.read(&s->agentMaxSlope) && r.read(&tile) && r.read(&s->minRegionSize);
    s->tileSize = tile;
    return ok;
}

}  // namespace

// Builds the payload first, because the header in front of it carries its hash and length. The
// file is then magic, version, source hash, payload hash, payload size and payload; the checksum
// covers the payload alone.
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
    // This count must equal the number of records that follow, since loadBytes reads exactly that
    // many and then expects the data to end.
    const uint32_t tiles = static_cast<uint32_t>(tileCount());
    put(payload, tiles);
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // Detour's tile table has maxTiles slots, and the unused ones have no header.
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
    // The view is given an explicit length because the bytes contain zeros.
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
    // The whole file is read before any of it is parsed. A read that stops short shows up in
    // loadBytes as a length that disagrees with the header.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadBytes(bytes, path.string(), error);
}

// Works from the outside in: magic, version, length, checksum, mesh parameters, then each tile in
// turn. The first failure ends the load, so a caller never gets a partly loaded mesh.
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
    // Checked before anything else is read, because the meaning of the following bytes depends on
    // the version.
    if (version != kFileVersion) return bad(fmt::format("format version {}, expected {}", version, kFileVersion));
    if (!r.read(&sourceHash) || !r.read(&payloadHash) || !r.read(&payloadSize)) return bad("truncated header");
    if (payloadSize != bytes.size() - r.pos()) return bad("file length does not match its header");
    // A match shows only that the payload is what was hashed when the file was written. Its values
    // are still checked for range below.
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
    // The limits mirror what build can produce: 14 bits of tiles at most, and all 22 bits for
    // polygons when there is a single tile. maxTiles is known to be positive before it is cast to
    // unsigned.
    if (maxTiles <= 0 || maxTiles > (1 << 14) || maxPolys <= 0 || maxPolys > (1 << 22) ||
        tiles > static_cast<uint32_t>(maxTiles)) {
        return bad("mesh parameters out of range");
    }
    // A zero or non-finite tile size or origin sends every later query into endless tile loops.
    if (!finite(params.orig, 3) || std::fabs(params.orig[0]) > 1e6f || std::fabs(params.orig[1]) > 1e6f ||
        std::fabs(params.orig[2]) > 1e6f || !(params.tileWidth > 0.01f && params.tileWidth < 1e5f) ||
        !(params.tileHeight > 0.01f && params.tileHeight < 1e5f)) {
        // The tile sizes are tested as not lying inside their range, so a NaN ends up here as
        // well.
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
        // The size must fit an int before the casts below, as both checkTile and Detour take it as
        // one.
        if (!src || size > INT32_MAX) return bad(fmt::format("tile {} is truncated", i));
        if (const std::string why = checkTile(src, static_cast<int>(size)); !why.empty())
            return bad(fmt::format("tile {} is malformed ({})", i, why));
        dtMeshHeader header;
        std::memcpy(&header, src, sizeof header);
        // A tile can be sound by itself and still hold more polygons than this mesh's references
        // can number.
        if (header.polyCount > maxPolys) return bad(fmt::format("tile {} has more polygons than the mesh allows", i));
        // Detour needs a block of its own: it writes links into the tile and later releases it
        // with dtFree, so it cannot use the read buffer.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return bad("out of memory");
        std::memcpy(data, src, size);
        // Detour takes over the block only on success, so a refused one is freed here.
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return bad(fmt::format("tile {} was refused", i));
        }
    }
    // Leftover bytes mean the tile count and the records disagree.
    if (!r.atEnd()) return bad("trailing bytes after the last tile");
    impl->sourceHash = sourceHash;
    impl->settings = settings;
    return NavMesh(std::move(impl));
}

// Uses the stored mesh only if it loads and its hash matches the geometry and settings given;
// otherwise it bakes and overwrites the file. Only a failed bake makes this fail.
std::optional<NavMesh> NavMesh::loadOrBake(const std::filesystem::path& bin, const NavGeometry& geometry,
                                           const NavBuildSettings& settings, std::string* error) {
    const uint64_t want = hashOf(geometry, settings);
    const char* why = "mesh missing";
    std::error_code ec;
    // The error_code form does not throw. A path that cannot be examined counts as missing and
    // leads to a bake.
    if (std::filesystem::exists(bin, ec)) {
        std::string loadError;
        auto loaded = load(bin, &loadError);
        if (loaded && loaded->sourceHash() == want) return loaded;
        // A mesh that loaded but was not returned must have had a different hash; one that did not
        // load counts as damaged.
        why = loaded ? "mesh stale" : "mesh damaged";
    }
    auto built = build(geometry, settings, error);
    if (!built) return std::nullopt;
    Log::info(fmt::format("nav: baked {} at load ({})", bin.stem().string(), why));
    std::string saveError;
    // A failed save only costs another bake next time, so it is logged and the mesh is still
    // returned.
    if (!built->save(bin, &saveError)) Log::warn(fmt::format("nav: could not store the baked mesh: {}", saveError));
    return built;
}

}  // namespace engine
