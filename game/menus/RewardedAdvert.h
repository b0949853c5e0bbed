#pragma once
// How the reward menu's panels ask for rewarded adverts: whether one is loaded, and showing one
// with the action that pays its reward (run once, only when the reward was earned).

#include <functional>

namespace game {

bool rewardedAdvertLoaded();
void showRewardedAdvert(std::function<void()> onEarned);

}  // namespace game
