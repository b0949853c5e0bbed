/*
 * Passes straight through to play, showing the platform's busy indicator while the next scene
 * loads.
 */
#include "game/progress/LoadingScene.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace game {

void LoadingScene::onStart() {
    // Resets the global time scale, so a stop set earlier does not carry over.
    engine::Time::setTimeScale(1.f);
    engine::Platform::setBusyStyle(engine::Platform::BusyStyle::Large);
    engine::Platform::startBusyIndicator();
    world().loadScene("GamePlay");
}

namespace {
const engine::Registration<LoadingScene> reg("LoadingScene", [](auto&) {});
}

}  // namespace game
