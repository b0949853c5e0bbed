#pragma once
// The main menu's screen: its panels (main, shop and its tabs, inventory and the weapon
// information panels, daily bonus, elite mission, settings, control customization, information,
// privacy prompt, advert results, rate-us prompt), the coin, health-pack and grenade counters,
// the owned-weapon marks, and the way into level selection.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "engine/ui/Text.h"

namespace engine {
class AudioSource;
}

namespace game {

class MainMenuUI : public engine::Component {
public:
    using Object = engine::Handle<engine::SceneObject>;

    static constexpr engine::SessionInstance<MainMenuUI> instance{};

    std::string BtnClickClip;
    engine::Handle<engine::AudioSource> srcBtnClick;  // created at start

    Object MainmenuPanel, ShopPanel, InventoryPanel, DaiyBonusPanel, EliteMissionPanel, settingPanel,
        customizationPanel, iInfoPanel, PrivacyPolicyPanel;
    Object CoinPanel, HealthPanel, GrenadePanel;
    Object Ak47InfoPanel, PistolInfoPanel, M416InfoPanel, Mp5InfoPanel, SniperInfoPanel;
    Object PistolBuybt, M416Buybt, Mp5Buybt, SniperBuybt;
    Object PistolEquiped, M416Equiped, Mp5Equiped, SniperEquiped;
    engine::Handle<engine::Text> TotalCoins, TotalHealth, TotalGrenades;
    Object Watch3DoBjectsCamera;
    Object Music;
    Object Play;
    Object ADSNotAvailable, InternetNotConnected, ThousandCoinsGets, OneHealthGets, OneGrenadeGets;
    Object rateUsPanel;  // asked for on every 8th start count

    void onStart() override;
    void onFrame() override;

    void btn_Play();
    void AcceptPrivacyPolicy();
    void btn_PrivacyPolicy();
    void btn_rate_Now();
    void btn_rate_Later();
    void BacktoMainMenuPan();
    void ShopBacktoMainMenuPan();
    void ShopPan();
    void CoinPan();
    void HealthPan();
    void GrenadePan();
    void InventoryPan();
    void DailyBonusPan();
    void EliteMissionPan();
    void Ak47Pan();
    void PistolPan();
    void M416Pan();
    void Mp5Pan();
    void SniperPan();
    void SettingOn();
    void SetingBack();
    void SoundOn();
    void SoundOff();
    void CustomizationOn();
    void CustomizationSave();
    void iInfoPanOn();
    void iInfoPanOff();
    void adnotavailable();
    void InternetnotAVAIL();
    void Thousndcoin();
    void OneHEALTH();
    void OneGrenade();
    void backOffromPanel();

    void PlaySound();

private:
    void followKeptMusic();
    void showWeaponInfo(const Object& which);
    void showAdvertResult(const Object& which);
};

}  // namespace game
