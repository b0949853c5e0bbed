/*
 * Adds each frame's scaled time to the current ad network controller's play time; without a
 * controller that time goes uncounted.
 */
#include "game/ads/AdPlayClock.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "services/ads/AdNetworkController.h"

namespace game {

void AdPlayClock::onFrame() {
    if (auto* ads = services::AdNetworkController::current()) ads->addPlayTime(engine::Time::delta());
}

namespace {
const engine::Registration<AdPlayClock> reg("AdPlayClock", [](auto&) {});
}  // namespace

}  // namespace game
