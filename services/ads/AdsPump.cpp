/*
 * Forwards both frame hooks to the installed controller, if any; real time keeps adverts running
 * while the game is paused.
 */
#include "services/ads/AdsPump.h"

#include "engine/core/Time.h"
#include "services/ads/AdNetworkController.h"

namespace services {

void AdsPump::beforeFrame(engine::World&) {
    if (auto* ads = AdNetworkController::current()) ads->update(engine::Time::realtime());
}

void AdsPump::afterFrame(engine::World&) {
    if (auto* ads = AdNetworkController::current()) ads->waitForInitReport();
}

}  // namespace services
