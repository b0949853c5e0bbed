#pragma once
// The shop's purchases: a buy button passes its price, and the open purchase tab (as of the last
// frame) decides what that price buys. Also the plain grants the daily chest pays through. Each
// purchase says how it went in `message`: what was bought, or how many coins are missing.

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "game/menus/MenuMessage.h"

namespace game {

class DeductionMoney : public engine::Component {
public:
    static constexpr engine::SessionInstance<DeductionMoney> instance{};

    engine::Handle<engine::SceneObject> GrenadesPanel, HealthPanel, GunPanel;
    bool isGrenade = false, isHealth = false, isGunPanel = false;
    int coin = 0;                         // working balance of the purchase in progress
    int Grenade = 0;                      // grenade count after the last grenade grant
    engine::Handle<MenuMessage> message;  // the shop's short message panel

    void onStart() override;
    void onFrame() override;

    void DeductCoin(int value);
    void GiveCoin(int value);
    void TransferHealth(int value);
    void GiveGrenade(int value2);
    void WatchAddforCoin();
    void WatchAddforHealth();
    void WatchAddforGrendae();
};

}  // namespace game
