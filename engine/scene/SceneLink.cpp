/*
 * Moves the world to another scene by name, on request or by itself a set time after start. Both
 * ways end in Load, which is also registered as an operation under that name.
 */
#include "engine/scene/SceneLink.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

void SceneLink::onStart() {
    // Zero is scheduled as well; the default of -1 schedules nothing.
    if (loadAfter >= 0.f)
        invoke(
            loadAfter, [this] { Load(); }, "loadAfter");
}

void SceneLink::Load() {
    if (scene.empty()) {
        Log::warn("SceneLink on '" + object().path() + "': no scene named");
        return;
    }
    if (async) {
        world().loadSceneAsync(scene);
    } else {
        world().loadScene(scene);
    }
}

namespace {
const Registration<SceneLink> reg("SceneLink", [](auto& t) {
    t.field("scene", &SceneLink::scene)
        .field("async", &SceneLink::async)
        .field("loadAfter", &SceneLink::loadAfter)
        .op("Load", &SceneLink::Load);
});
}

}  // namespace engine
