#include "game/progress/KeepAliveOnce.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

void KeepAliveOnce::onCreate() {
    engine::Log::info("Dont destroy : " + object().name());
    if (created) {
        world().destroy(&object());
        return;
    }
    world().keepAcrossLoads(&object());
    created = true;
    kept_ = true;
}

// The kept copy only goes with its world (the end of a run or a test); a later world may keep
// its own.
void KeepAliveOnce::onDestroy() {
    if (kept_) created = false;
}

namespace {
const engine::Registration<KeepAliveOnce> reg("KeepAliveOnce", [](auto&) {});
}

}  // namespace game
