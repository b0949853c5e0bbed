/*
 * Runs the main menu by showing and hiding its panels, and mirrors the stored preferences on
 * screen. Start resets what a level may have left behind (pointer lock, audio pause, time scale)
 * and raises the rate-us and privacy prompts. After that each frame reads ownership marks and
 * counters back from the preferences, so code that changes them need not notify this class. Button
 * methods only switch panels, store a flag, open a page or load a scene. The 3D camera object is
 * switched along with many panels, and `instance` lets the advert rewards and the music switch
 * reach this screen.
 */
#include "game/menus/MainMenuUI.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "game/ads/AD_Wrapper.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Preference.h"

namespace game {
namespace {
// A handle with no object behind it is skipped, so the panel methods need no checks of their own.
void show(const MainMenuUI::Object& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}
// An absent object counts as hidden.
bool shown(const MainMenuUI::Object& o) {
    auto* p = o.get();
    return p && p->activeSelf();
}
void setText(const engine::Handle<engine::Text>& t, int value) {
    if (auto* text = t.get()) text->text = std::to_string(value);
}
}  // namespace

// The scene's music player may be a copy that is going away because an earlier one is kept
// across loads; the buttons then switch the kept one.
void MainMenuUI::followKeptMusic() {
    // The scene's own player is kept unless it is already marked for destruction. If no
    // replacement is found, `Music` stays as it was.
    auto* music = Music.get();
    if (!music || !music->destroyPending()) return;
    // The kept player is recognised by being a persistent root with the same name, so renaming one
    // of the two objects breaks the match. Copies that are themselves going away are passed over.
    for (auto* root : world().roots())
        if (root != music && root->persistent() && root->name() == music->name() && !root->destroyPending()) {
            Music = root;
            return;
        }
}

void MainMenuUI::onStart() {
    // Other components find the menu through this, for example to open an advert result panel or
    // to read `Music`.
    instance = this;
    // Runs only here, so the duplicate player must already be marked for destruction when this
    // start is reached.
    followKeptMusic();
    // Menu buttons need a free pointer, which play may have left locked.
    engine::Input::setPointerLocked(false);
    show(Watch3DoBjectsCamera, true);
    // Created at run time, replacing whatever the field held. Until then PlaySound finds no source
    // and stays silent.
    srcBtnClick = object().addComponent<engine::AudioSource>();
    // Listener pause and time scale are global and outlive a scene, so a level left while paused
    // would otherwise leave the menu silent and frozen.
    engine::AudioListener::setPause(false);
    engine::Time::setTimeScale(1.f);
    {
        // The count is raised on a local object, so it lasts only through Save. saturatingAdd
        // stops at the limit instead of overflowing.
        Preference p = Preference::Instance();
        p._rateUs = engine::saturatingAdd(p._rateUs, 1);
        p.Save();
        engine::Log::info(std::to_string(p._rateUs));
        // The count is raised before the test, so a fresh store goes from 0 to 1 and does not
        // prompt. Starts 8, 16 and 24 do.
        if (p._rateUs % 8 == 0) {
            engine::Log::debug("in rateus");
            show(rateUsPanel, true);
        }
    }
    // Asked again at each start until AcceptPrivacyPolicy has stored 1.
    if (engine::Prefs::getInt(keys::AcceptPrivacy, 0) != 1) show(PrivacyPolicyPanel, true);
}

void MainMenuUI::onFrame() {
    // Ties each weapon's preference key to its buy button and its equipped mark. The entries point
    // at the members, so the handles are not copied each frame.
    const std::pair<const char*, std::pair<Object*, Object*>> guns[] = {{keys::Pistol, {&PistolBuybt, &PistolEquiped}},
                                                                        {keys::M416, {&M416Buybt, &M416Equiped}},
                                                                        {keys::Mp5, {&Mp5Buybt, &Mp5Equiped}},
                                                                        {keys::Sniper, {&SniperBuybt, &SniperEquiped}}};
    for (const auto& [key, objects] : guns) {
        // Only a stored 1 counts as owned. The switch goes one way: a value that drops back to 0
        // does not bring the buy button back while this screen lives.
        if (engine::Prefs::getInt(key, 0) != 1) continue;
        show(*objects.first, false);
        show(*objects.second, true);
    }
    // A one-time request: a stored 1 opens the panel and is cleared at once. Left set, it would
    // reopen the panel every frame and undo BacktoMainMenuPan.
    if (engine::Prefs::getInt(keys::EliteMissionPanel, 0) == 1) {
        EliteMissionPan();
        engine::Prefs::setInt(keys::EliteMissionPanel, 0);
    }
    // Read from the store each frame, so purchases and advert rewards show without a call to this
    // class. A missing key shows as 0.
    setText(TotalCoins, engine::Prefs::getInt(keys::Score, 0));
    setText(TotalGrenades, engine::Prefs::getInt(keys::Grenade, 0));
    setText(TotalHealth, engine::Prefs::getInt(keys::GiveHealth, 0));
}

// Does nothing before onStart has made the source or when no clip is set, so buttons may call it
// at any time.
void MainMenuUI::PlaySound() {
    auto* src = srcBtnClick.get();
    if (!src || BtnClickClip.empty()) return;
    src->setClip(BtnClickClip);
    src->play();
}

void MainMenuUI::btn_Play() {
    PlaySound();
    world().loadScene("LevelSelection");
}

void MainMenuUI::AcceptPrivacyPolicy() {
    PlaySound();
    show(PrivacyPolicyPanel, false);
    engine::Prefs::setInt(keys::AcceptPrivacy, 1);
}

void MainMenuUI::btn_PrivacyPolicy() {
    PlaySound();
    engine::Platform::openUrl(engine::Settings::text("privacyPolicyUrl"));
}

// Neither rate button stores an answer. The start count runs on, so the prompt comes back at the
// next multiple of eight.
void MainMenuUI::btn_rate_Now() {
    PlaySound();
    show(rateUsPanel, false);
    engine::Platform::openUrl(engine::Settings::text("storeListingUrl"));
}

void MainMenuUI::btn_rate_Later() {
    PlaySound();
    show(rateUsPanel, false);
}

// Closes the panels whose opening hides the main panel, and the shop with them. Settings,
// information and advert results have their own way back and are left alone.
void MainMenuUI::BacktoMainMenuPan() {
    show(MainmenuPanel, true);
    show(Watch3DoBjectsCamera, true);
    show(ShopPanel, false);
    show(InventoryPanel, false);
    show(DaiyBonusPanel, false);
    show(EliteMissionPanel, false);
    // Back on the main panel the player must be able to start a level again.
    show(Play, true);
}

// MainmenuPanel is not touched, because opening the shop does not hide it.
void MainMenuUI::ShopBacktoMainMenuPan() {
    show(Watch3DoBjectsCamera, true);
    show(ShopPanel, false);
}

// The tabs are left as they were, so the shop opens on the one last shown. The advert is asked for
// after the panels are switched, and skipped when there is no advert wrapper.
void MainMenuUI::ShopPan() {
    show(Watch3DoBjectsCamera, false);
    show(ShopPanel, true);
    show(InventoryPanel, false);
    if (auto* ads = AD_Wrapper::instance.get()) ads->ShowInterstitial();
}

// Each of the three tab methods also opens the shop, so a tab can be reached from outside it. Each
// hides the other two tabs, so one at most is open; keep that when adding a tab.
void MainMenuUI::CoinPan() {
    show(ShopPanel, true);
    show(Watch3DoBjectsCamera, false);
    show(CoinPanel, true);
    show(HealthPanel, false);
    show(GrenadePanel, false);
}

void MainMenuUI::HealthPan() {
    show(ShopPanel, true);
    show(Watch3DoBjectsCamera, false);
    show(HealthPanel, true);
    show(CoinPanel, false);
    show(GrenadePanel, false);
}

void MainMenuUI::GrenadePan() {
    show(ShopPanel, true);
    show(Watch3DoBjectsCamera, false);
    show(GrenadePanel, true);
    show(CoinPanel, false);
    show(HealthPanel, false);
}

void MainMenuUI::InventoryPan() {
    show(MainmenuPanel, false);
    show(ShopPanel, false);
    show(InventoryPanel, true);
    if (auto* ads = AD_Wrapper::instance.get()) ads->ShowInterstitial();
}

void MainMenuUI::DailyBonusPan() {
    show(MainmenuPanel, false);
    show(ShopPanel, false);
    show(InventoryPanel, false);
    show(DaiyBonusPanel, true);
}

// Also called from onFrame for a stored request. It hides Play as well, which BacktoMainMenuPan
// brings back.
void MainMenuUI::EliteMissionPan() {
    show(MainmenuPanel, false);
    show(Play, false);
    show(EliteMissionPanel, true);
}

// The choice is made by address, so `which` must be one of these five members itself. A copy of a
// handle would match none and hide them all.
void MainMenuUI::showWeaponInfo(const Object& which) {
    for (const Object* o : {&Ak47InfoPanel, &PistolInfoPanel, &M416InfoPanel, &Mp5InfoPanel, &SniperInfoPanel})
        show(*o, o == &which);
}

void MainMenuUI::Ak47Pan() { showWeaponInfo(Ak47InfoPanel); }
void MainMenuUI::PistolPan() { showWeaponInfo(PistolInfoPanel); }
void MainMenuUI::M416Pan() { showWeaponInfo(M416InfoPanel); }
void MainMenuUI::Mp5Pan() { showWeaponInfo(Mp5InfoPanel); }
void MainMenuUI::SniperPan() { showWeaponInfo(SniperInfoPanel); }

void MainMenuUI::SettingOn() {
    show(Watch3DoBjectsCamera, false);
    show(settingPanel, true);
}

void MainMenuUI::SetingBack() {
    // Settings can be opened over the shop, which keeps the camera off. With the shop still open
    // the camera stays hidden; with it closed the camera returns.
    show(Watch3DoBjectsCamera, !shown(ShopPanel));
    show(settingPanel, false);
    show(customizationPanel, false);
}

// The object's active flag is the whole music setting here, and MusicSwitchState reads the same
// flag. After followKeptMusic these act on the player kept across loads.
void MainMenuUI::SoundOn() { show(Music, true); }
void MainMenuUI::SoundOff() { show(Music, false); }

void MainMenuUI::CustomizationOn() {
    show(settingPanel, false);
    show(customizationPanel, true);
}

// Goes back one step to the settings, reversing CustomizationOn, while SetingBack closes both
// panels.
void MainMenuUI::CustomizationSave() {
    PlaySound();
    show(settingPanel, true);
    show(customizationPanel, false);
}

void MainMenuUI::iInfoPanOn() {
    show(Watch3DoBjectsCamera, false);
    show(iInfoPanel, true);
}

void MainMenuUI::iInfoPanOff() {
    show(Watch3DoBjectsCamera, true);
    show(iInfoPanel, false);
}

// Shows one outcome and hides the other four, so a new result replaces one still open. As in
// showWeaponInfo, `which` is matched by address and must be the member itself.
void MainMenuUI::showAdvertResult(const Object& which) {
    show(Watch3DoBjectsCamera, false);
    for (const Object* o :
         {&ADSNotAvailable, &InternetNotConnected, &ThousandCoinsGets, &OneHealthGets, &OneGrenadeGets})
        show(*o, o == &which);
}

void MainMenuUI::adnotavailable() { showAdvertResult(ADSNotAvailable); }
void MainMenuUI::InternetnotAVAIL() { showAdvertResult(InternetNotConnected); }
void MainMenuUI::Thousndcoin() { showAdvertResult(ThousandCoinsGets); }
void MainMenuUI::OneHEALTH() { showAdvertResult(OneHealthGets); }
void MainMenuUI::OneGrenade() { showAdvertResult(OneGrenadeGets); }

// The camera stays hidden, since the shop may still be open underneath. ShopBacktoMainMenuPan
// turns it on again.
void MainMenuUI::backOffromPanel() {
    for (const Object* o :
         {&ADSNotAvailable, &InternetNotConnected, &ThousandCoinsGets, &OneHealthGets, &OneGrenadeGets})
        show(*o, false);
}

namespace {
using M = MainMenuUI;
// The strings are the names by which fields and buttons are bound, so they must keep their odd
// spellings even if a member is renamed.
const engine::Registration<MainMenuUI> reg("MainMenuUI", [](auto& t) {
    t.field("BtnClickClip", &M::BtnClickClip)
        .field("srcBtnClick", &M::srcBtnClick)
        .field("MainmenuPanel", &M::MainmenuPanel)
        .field("ShopPanel", &M::ShopPanel)
        .field("InventoryPanel", &M::InventoryPanel)
        .field("DaiyBonusPanel", &M::DaiyBonusPanel)
        .field("EliteMissionPanel", &M::EliteMissionPanel)
        .field("settingPanel", &M::settingPanel)
        .field("customizationPanel", &M::customizationPanel)
        .field("iInfoPanel", &M::iInfoPanel)
        .field("PrivacyPolicyPanel", &M::PrivacyPolicyPanel)
        .field("CoinPanel", &M::CoinPanel)
        .field("HealthPanel", &M::HealthPanel)
        .field("GrenadePanel", &M::GrenadePanel)
        .field("Ak47InfoPanel", &M::Ak47InfoPanel)
        .field("PistolInfoPanel", &M::PistolInfoPanel)
        .field("M416InfoPanel", &M::M416InfoPanel)
        .field("Mp5InfoPanel", &M::Mp5InfoPanel)
        .field("SniperInfoPanel", &M::SniperInfoPanel)
        .field("PistolBuybt", &M::PistolBuybt)
        .field("M416Buybt", &M::M416Buybt)
        .field("Mp5Buybt", &M::Mp5Buybt)
        .field("SniperBuybt", &M::SniperBuybt)
        .field("PistolEquiped", &M::PistolEquiped)
        .field("M416Equiped", &M::M416Equiped)
        .field("Mp5Equiped", &M::Mp5Equiped)
        .field("SniperEquiped", &M::SniperEquiped)
        .field("TotalCoins", &M::TotalCoins)
        .field("TotalHealth", &M::TotalHealth)
        .field("TotalGrenades", &M::TotalGrenades)
        .field("Watch3DoBjectsCamera", &M::Watch3DoBjectsCamera)
        .field("Music", &M::Music)
        .field("Play", &M::Play)
        .field("ADSNotAvailable", &M::ADSNotAvailable)
        .field("InternetNotConnected", &M::InternetNotConnected)
        .field("ThousandCoinsGets", &M::ThousandCoinsGets)
        .field("OneHealthGets", &M::OneHealthGets)
        .field("OneGrenadeGets", &M::OneGrenadeGets)
        .field("rateUsPanel", &M::rateUsPanel)
        .op("btn_Play", &M::btn_Play)
        .op("AcceptPrivacyPolicy", &M::AcceptPrivacyPolicy)
        .op("btn_PrivacyPolicy", &M::btn_PrivacyPolicy)
        .op("btn_rate_Now", &M::btn_rate_Now)
        .op("btn_rate_Later", &M::btn_rate_Later)
        .op("BacktoMainMenuPan", &M::BacktoMainMenuPan)
        .op("ShopBacktoMainMenuPan", &M::ShopBacktoMainMenuPan)
        .op("ShopPan", &M::ShopPan)
        .op("CoinPan", &M::CoinPan)
        .op("HealthPan", &M::HealthPan)
        .op("GrenadePan", &M::GrenadePan)
        .op("InventoryPan", &M::InventoryPan)
        .op("DailyBonusPan", &M::DailyBonusPan)
        .op("EliteMissionPan", &M::EliteMissionPan)
        .op("Ak47Pan", &M::Ak47Pan)
        .op("PistolPan", &M::PistolPan)
        .op("M416Pan", &M::M416Pan)
        .op("Mp5Pan", &M::Mp5Pan)
        .op("SniperPan", &M::SniperPan)
        .op("SettingOn", &M::SettingOn)
        .op("SetingBack", &M::SetingBack)
        .op("SoundOn", &M::SoundOn)
        .op("SoundOff", &M::SoundOff)
        .op("CustomizationOn", &M::CustomizationOn)
        .op("CustomizationSave", &M::CustomizationSave)
        .op("iInfoPanOn", &M::iInfoPanOn)
        .op("iInfoPanOff", &M::iInfoPanOff)
        .op("adnotavailable", &M::adnotavailable)
        .op("InternetnotAVAIL", &M::InternetnotAVAIL)
        .op("Thousndcoin", &M::Thousndcoin)
        .op("OneHEALTH", &M::OneHEALTH)
        .op("OneGrenade", &M::OneGrenade)
        .op("backOffromPanel", &M::backOffromPanel)
        .op("PlaySound", &M::PlaySound);
});
}  // namespace

}  // namespace game
