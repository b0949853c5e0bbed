/*
 * Registers the dropped gun's fields by name with the type registry; it has no behaviour of its
 * own.
 */
#include "fpskit/WeaponPickup.h"

#include "engine/core/TypeRegistry.h"

namespace fpskit {

namespace {
const engine::Registration<WeaponPickup> reg("WeaponPickup", [](auto& t) {
    t.field("weapon", &WeaponPickup::weapon)
        .field("ammo", &WeaponPickup::ammo)
        .field("magazine", &WeaponPickup::magazine);
});
}

}  // namespace fpskit
