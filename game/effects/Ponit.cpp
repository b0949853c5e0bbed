/*
 * Exposes the Assigned flag by name, though onStart clears it.
 */
#include "game/effects/Ponit.h"

#include "engine/core/TypeRegistry.h"

namespace game {
namespace {
const engine::Registration<Ponit> reg("Ponit", [](auto& t) { t.field("Assigned", &Ponit::Assigned); });
}
}  // namespace game
