#pragma once
// Internal to engine/nav: what NavMesh's sources share (its baking, its file and its object).
// Never include this from a header outside the folder.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavDetour.h"

namespace engine::navmesh_detail {

inline void setError(std::string* error, std::string text) {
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

// The settings as the file stores them; the source hash covers the same bytes.
void putSettings(std::vector<unsigned char>& out, const NavBuildSettings& s);

// A mesh object over a set-up Detour mesh (which it then owns), with its query; null with a
// reason in *error when the query cannot be set up.
std::unique_ptr<NavMesh::Impl> newImpl(dtNavMesh* mesh, std::string* error);

}  // namespace engine::navmesh_detail
