#include "services/minimap/Minimap.h"

#include <algorithm>

#include "services/minimap/MinimapMarker.h"

namespace services {
namespace {
std::vector<engine::Handle<MinimapMarker>>& list() {
    static std::vector<engine::Handle<MinimapMarker>> l;
    return l;
}
void prune() {
    std::erase_if(list(), [](const auto& h) { return !h; });
}
}  // namespace

void Minimap::add(MinimapMarker* marker) { list().emplace_back(marker); }

void Minimap::remove(MinimapMarker* marker) {
    const engine::Handle<MinimapMarker> h(marker);
    std::erase_if(list(), [&](const auto& m) { return !m || m == h; });
}

std::vector<MinimapMarker*> Minimap::markers() {
    prune();
    std::vector<MinimapMarker*> out;
    for (auto& h : list()) out.push_back(h.get());
    return out;
}

size_t Minimap::count() {
    prune();
    return list().size();
}

void Minimap::clear() { list().clear(); }

}  // namespace services
