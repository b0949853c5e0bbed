/*
 * Offers a rewarded advert and, once it is earned, pays through DeductionMoney and opens the
 * matching result panel of MainMenuUI. The three buttons differ only in the grant and the panel
 * they pass to `offer`.
 */
#include "game/menus/MenuAdRewards.h"

#include <functional>

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"
#include "game/ads/AD_Wrapper.h"
#include "game/menus/DeductionMoney.h"
#include "game/menus/MainMenuUI.h"

namespace game {
namespace {
// Offline and "no advert to show" get their own panels; an earned reward pays and says so.
void offer(const std::function<void(DeductionMoney&)>& grant, void (MainMenuUI::*resultPanel)()) {
    auto* menu = MainMenuUI::instance.get();
    // Checked before the advert wrapper, so an offline player is told about the connection rather
    // than about missing adverts.
    if (!engine::Platform::internetReachable()) {
        if (menu) menu->InternetnotAVAIL();
        return;
    }
    auto* ads = AD_Wrapper::instance.get();
    if (!ads) {
        if (menu) menu->adnotavailable();
        return;
    }
    // Runs after `offer` has returned, so the grant and panel are captured by value. Both
    // instances are looked up afresh, because the scene may have changed during the advert.
    ads->ShowRewarded([grant, resultPanel] {
        if (auto* money = DeductionMoney::instance.get()) grant(*money);
        if (auto* m = MainMenuUI::instance.get()) (m->*resultPanel)();
    });
}
}  // namespace

void MenuAdRewards::WatchForCoins() {
    offer([](DeductionMoney& m) { m.GiveCoin(kCoins); }, &MainMenuUI::Thousndcoin);
}
void MenuAdRewards::WatchForHealth() {
    offer([](DeductionMoney& m) { m.TransferHealth(1); }, &MainMenuUI::OneHEALTH);
}
void MenuAdRewards::WatchForGrenade() {
    offer([](DeductionMoney& m) { m.GiveGrenade(1); }, &MainMenuUI::OneGrenade);
}

namespace {
const engine::Registration<MenuAdRewards> reg("MenuAdRewards", [](auto& t) {
    t.op("WatchForCoins", &MenuAdRewards::WatchForCoins)
        .op("WatchForHealth", &MenuAdRewards::WatchForHealth)
        .op("WatchForGrenade", &MenuAdRewards::WatchForGrenade);
});
}  // namespace

}  // namespace game
