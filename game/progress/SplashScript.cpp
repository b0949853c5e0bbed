/*
 * Tests the connection once at start; only when online does it reset the time scale and start the
 * delayed, asynchronous menu load.
 */
#include "game/progress/SplashScript.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace game {

void SplashScript::onStart() {
    if (!engine::Platform::internetReachable()) return;  // tested once, on purpose
    // The wait counts scaled time, so a scale left at 0 would stall it.
    engine::Time::setTimeScale(1.f);
    startRoutine(toMenu(), "toMenu");
}

engine::Routine SplashScript::toMenu() {
    co_await engine::wait(5.0);
    world().loadSceneAsync("MainMenu");
}

namespace {
const engine::Registration<SplashScript> reg("SplashScript", [](auto&) {});
}

}  // namespace game
