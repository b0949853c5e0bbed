#pragma once
// A baked, tiled navigation mesh: built from static geometry, saved to and loaded from a
// binary file that remembers which geometry and settings it was built from.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

struct NearestPoint {
    bool found = false;
    glm::vec3 point{0.0f};  // on the mesh when found, else the queried point
};

class NavMesh {
public:
    static constexpr uint32_t kFileVersion = 1;

    // Fails (empty, with a reason in *error) on bad geometry or settings, or when nothing is walkable.
    static std::optional<NavMesh> build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                        std::string* error = nullptr);
    static std::optional<NavMesh> load(const std::filesystem::path& path, std::string* error = nullptr);
    // The same from bytes in memory; `source` names them in errors.
    static std::optional<NavMesh> loadBytes(const std::vector<unsigned char>& bytes, const std::string& source,
                                            std::string* error = nullptr);
    // Loads `bin`; when it is missing, unreadable or was baked from other geometry or settings,
    // bakes now, logs "nav: baked <name> at load (mesh missing|stale|damaged)" and rewrites `bin`.
    static std::optional<NavMesh> loadOrBake(const std::filesystem::path& bin, const NavGeometry& geometry,
                                             const NavBuildSettings& settings, std::string* error = nullptr);
    // Writes through a temporary file and a rename, so a crash never leaves half a mesh.
    bool save(const std::filesystem::path& path, std::string* error = nullptr) const;

    // 64-bit hash of everything the mesh is built from; stored in the file to spot stale meshes.
    static uint64_t hashOf(const NavGeometry& geometry, const NavBuildSettings& settings);
    uint64_t sourceHash() const;

    // Closest point of any polygon (all areas) within maxDistance metres of p, measured in 3D.
    NearestPoint nearestPoint(glm::vec3 p, float maxDistance) const;

    // Whether a walk over the mesh leads from near `from` to near `to` (each within maxDistance of
    // the mesh). A whole-mesh search: meant for checking levels, not for every frame.
    bool connected(glm::vec3 from, glm::vec3 to, float maxDistance) const;

    int tileCount() const;
    int polygonCount() const;
    const NavBuildSettings& settings() const;

    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    ~NavMesh();

    struct Impl;  // Detour objects; defined where Detour is included

private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    friend class NavCrowd;
    friend struct NavDetourAccess;
};

}  // namespace engine
