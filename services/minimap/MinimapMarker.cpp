/*
 * Keeps a marker in the minimap's list while it is enabled; shown_ pairs each add with one remove,
 * so repeated calls do no harm.
 */
#include "services/minimap/MinimapMarker.h"

#include "engine/core/TypeRegistry.h"
#include "services/minimap/Minimap.h"

namespace services {

void MinimapMarker::onEnable() {
    if (removed_ || shown_) return;
    Minimap::add(this);
    shown_ = true;
}

void MinimapMarker::onDisable() {
    if (!shown_) return;
    Minimap::remove(this);
    shown_ = false;
}

void MinimapMarker::RemoveMarker() {
    // No method here clears this flag, so enabling the marker again does not bring it back.
    removed_ = true;
    onDisable();
}

namespace {
const engine::Registration<MinimapMarker> reg("MinimapMarker", [](auto& t) {
    t.field("icon", &MinimapMarker::icon)
        .field("shape", &MinimapMarker::shape)
        .field("color", &MinimapMarker::color)
        .op("RemoveMarker", &MinimapMarker::RemoveMarker);
});
}

}  // namespace services
