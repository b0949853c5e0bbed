/*
 * Readiness is asked of the ad network controller, while showing goes through the wrapper; without
 * a wrapper the callback is dropped unrun.
 */
#include "game/menus/RewardedAdvert.h"

#include "game/ads/AD_Wrapper.h"
#include "services/ads/AdNetworkController.h"

namespace game {

bool rewardedAdvertLoaded() {
    const auto* ads = services::AdNetworkController::current();
    return ads && ads->isRewardedReady();
}

void showRewardedAdvert(std::function<void()> onEarned) {
    if (auto* ads = AD_Wrapper::instance.get()) ads->ShowRewarded(std::move(onEarned));
}

}  // namespace game
