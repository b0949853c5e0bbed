/*
 * Activates the object held in BackCameraOn once at start, and does nothing when that handle is
 * empty.
 */
#include "game/effects/carbackcamOn.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void carbackcamOn::onStart() {
    if (auto* cam = BackCameraOn.get()) cam->setActive(true);
}

namespace {
const engine::Registration<carbackcamOn> reg("carbackcamOn",
                                             [](auto& t) { t.field("BackCameraOn", &carbackcamOn::BackCameraOn); });
}

}  // namespace game
