/*
 * Shows a large busy indicator, then hands over to a routine that waits and loads the menu scene.
 * No network test is made.
 */
#include "game/progress/SplashScene.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace game {

void SplashScene::onStart() {
    // The style is chosen before the indicator starts.
    engine::Platform::setBusyStyle(engine::Platform::BusyStyle::Large);
    engine::Platform::startBusyIndicator();
    startRoutine(toMenu(), "toMenu");
}

engine::Routine SplashScene::toMenu() {
    co_await engine::wait(3.0);
    world().loadScene("MainMenu");
}

namespace {
const engine::Registration<SplashScene> reg("SplashScene", [](auto&) {});
}

}  // namespace game
