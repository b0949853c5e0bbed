// The mesh object: its moves, what it counts, and the hash of what it was built from.

#include "engine/nav/NavMesh.h"

#include "engine/nav/NavMeshInternal.h"

namespace engine {

using navmesh_detail::Hasher;
using navmesh_detail::putSettings;
using navmesh_detail::setError;

namespace navmesh_detail {

// Takes ownership of mesh at once, so the caller must not free it, even when null comes back.
std::unique_ptr<NavMesh::Impl> newImpl(dtNavMesh* mesh, std::string* error) {
    auto impl = std::make_unique<NavMesh::Impl>();
    impl->mesh.reset(mesh);
    impl->query.reset(dtAllocNavMeshQuery());
    // Detour's query keeps a pointer to the mesh, which is why both live in one Impl. 2048 is the
    // size of its search node pool.
    if (!impl->query || dtStatusFailed(impl->query->init(mesh, 2048))) {
        setError(error, "could not set up the mesh query");
        return nullptr;
    }
    return impl;
}

}  // namespace navmesh_detail

// The moves and destructor are defined here because unique_ptr needs the full Impl to delete it,
// and the header only declares it. A moved-from mesh holds no Impl, so its accessors must not be
// called.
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
        // getMaxTiles counts slots, not tiles; a slot without a header is empty.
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

// Hashes exact values in stored order, so moving a vertex slightly or reordering triangles gives a
// different hash. Each list's length goes in before its contents, so values cannot slide from one
// list to the next and hash alike.
uint64_t NavMesh::hashOf(const NavGeometry& g, const NavBuildSettings& s) {
    Hasher h;
    // Raising the file version changes every hash as well.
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

}  // namespace engine
