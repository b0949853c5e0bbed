#include "services/minimap/Minimap.h"

#include <algorithm>

#include "engine/core/Session.h"
#include "services/minimap/MinimapMarker.h"

namespace services {
namespace {
struct Markers {
    std::vector<engine::Handle<MinimapMarker>> list;
    size_t holes = 0;  // entries emptied by remove() and not yet dropped
};
Markers& state() { return engine::Session::current().slot<Markers>(); }
std::vector<engine::Handle<MinimapMarker>>& list() { return state().list; }
void prune() {
    std::erase_if(list(), [](const auto& h) { return !h; });
    state().holes = 0;
}
}  // namespace

void Minimap::add(MinimapMarker* marker) { list().emplace_back(marker); }

void Minimap::remove(MinimapMarker* marker) {
    // A level's teardown removes thousands of markers: empty the entry (a compare per entry, no
    // look-up) and drop the empties together once they are half the list.
    auto& l = list();
    const auto it = std::find(l.begin(), l.end(), engine::Handle<MinimapMarker>(marker));
    if (it == l.end()) return;
    it->reset();
    if (++state().holes * 2 > l.size()) prune();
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

}  // namespace services
