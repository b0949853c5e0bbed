#include "game/menus/RewardedAdvert.h"

#include "game/progress/AdRequests.h"

namespace game {

bool rewardedAdvertLoaded() { return AdRequests::rewardedLoaded(); }

void showRewardedAdvert(std::function<void()> onEarned) { AdRequests::showRewarded(std::move(onEarned)); }

}  // namespace game
