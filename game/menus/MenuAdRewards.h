#pragma once
// The shop's advert-reward buttons: a rewarded advert for 1000 coins, a health pack or a grenade,
// with the menu's result panel for each outcome.

#include "engine/core/Component.h"

namespace game {

class MenuAdRewards : public engine::Component {
public:
    static constexpr int kCoins = 1000;

    void WatchForCoins();
    void WatchForHealth();
    void WatchForGrenade();
};

}  // namespace game
