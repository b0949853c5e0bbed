/*
 * Makes the layout reset callable from scene data as an op and hands it the world this component
 * lives in.
 */
#include "game/controls/ControlLayoutReset.h"

#include "engine/core/TypeRegistry.h"
#include "game/controls/ControlPlacement.h"

namespace game {

void ControlLayoutReset::ResetLayout() { ControlPlacement::resetLayout(world()); }

namespace {
const engine::Registration<ControlLayoutReset> reg("ControlLayoutReset", [](auto& t) {
    t.op("ResetLayout", &ControlLayoutReset::ResetLayout);
});
}

}  // namespace game
