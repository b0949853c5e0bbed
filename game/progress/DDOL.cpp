/*
 * Registers its object with the world on creation, before a later load could remove it.
 */
#include "game/progress/DDOL.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

void DDOL::onCreate() { world().keepAcrossLoads(&object()); }

namespace {
const engine::Registration<DDOL> reg("DDOL", [](auto&) {});
}

}  // namespace game
