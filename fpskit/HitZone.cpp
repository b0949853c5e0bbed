/*
 * Looks the collider up at each call instead of keeping a pointer, and registers the zone's name
 * and multiplier as fields.
 */
#include "fpskit/HitZone.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace fpskit {

engine::Collider* HitZone::collider() const { return object().getComponent<engine::Collider>(); }

namespace {
const engine::Registration<HitZone> reg("HitZone", [](auto& t) {
    t.field("zone", &HitZone::zone).field("multiplier", &HitZone::multiplier);
});
}

}  // namespace fpskit
