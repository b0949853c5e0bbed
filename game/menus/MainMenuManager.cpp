/*
 * Runs the reward menu by swapping one panel for another, showing the coin balance and paying
 * coins for a rewarded advert. Buttons reach the methods through the names registered at the
 * bottom. Panel moves all pass through swap, which plays the click and hands the two panels to
 * SwitchPanel. Payments go into the stored score first, and refreshCoins then redraws the text,
 * because nothing here updates it per frame.
 */
#include "game/menus/MainMenuManager.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "game/menus/AudioManager_New.h"
#include "game/menus/RewardedAdvert.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Preferences.h"

namespace game {
namespace {
// An unset handle is skipped, so a scene may leave out a panel.
void show(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}

// Needs no menu object, so the advert callback can still pay after the menu is gone. The flush
// writes the coins out at once instead of leaving them to a later save.
void payAdvertCoins() {
    engine::addToStoredCount(keys::Score, MainMenuManager::kAdvertCoins);
    engine::Prefs::flush();
}
}  // namespace

// Null also when the named object exists but does not carry this component.
MainMenuManager* MainMenuManager::find(engine::World& world) {
    auto* o = world.findByName(kObjectName, true);
    return o ? o->getComponent<MainMenuManager>() : nullptr;
}

void MainMenuManager::onStart() {
    // The time scale is global, so one left at zero by a paused level would otherwise carry over
    // into the menu.
    engine::Time::setTimeScale(1.f);
    if (engine::Prefs::getInt(keys::HasSeenRewardedPanel, 0) != 0) {
        show(MainMenu_Panel, true);
        show(Daily_Reward_Panel, false);
    } else {
        // The very first visit lands on the daily rewards.
        show(Daily_Reward_Panel, true);
        // Stored as soon as the panel is shown, not when a reward is claimed, so the next start
        // opens on the main panel either way.
        engine::Prefs::setInt(keys::HasSeenRewardedPanel, 1);
        engine::Prefs::flush();
    }
    refreshCoins();
}

// Call this after every change of the balance made while the menu is open, or the old number stays
// on screen.
void MainMenuManager::refreshCoins() {
    if (auto* t = playerCoinsText.get()) t->text = std::to_string(Preferences::Instance()._Coin);
}

// Hiding comes first, so passing the same panel twice leaves it shown.
void MainMenuManager::SwitchPanel(engine::SceneObject* currentPanel, engine::SceneObject* newPanel) {
    if (currentPanel) currentPanel->setActive(false);
    if (newPanel) newPanel->setActive(true);
}

void MainMenuManager::swap(const engine::Handle<engine::SceneObject>& from,
                           const engine::Handle<engine::SceneObject>& to) {
    AudioManager_New::click();
    SwitchPanel(from.get(), to.get());
}

// Each Show and Hide pair is the same swap reversed. None checks which panel is open: every one
// assumes it starts from, or returns to, the main panel.
void MainMenuManager::ShowDailyRewardPanel() { swap(MainMenu_Panel, Daily_Reward_Panel); }
void MainMenuManager::HideDailyRewardPanel() { swap(Daily_Reward_Panel, MainMenu_Panel); }
void MainMenuManager::ShowSpinWheelPanel() { swap(MainMenu_Panel, Spin_Wheel_Panel); }
void MainMenuManager::HideSpinWheelPanel() { swap(Spin_Wheel_Panel, MainMenu_Panel); }
void MainMenuManager::ShowSettingPanel() { swap(MainMenu_Panel, Setting_Panel); }
void MainMenuManager::HideSettingPanel() { swap(Setting_Panel, MainMenu_Panel); }
void MainMenuManager::ShowExitPanel() { swap(MainMenu_Panel, Exit_Panel); }
void MainMenuManager::HideExitPanel() { swap(Exit_Panel, MainMenu_Panel); }

void MainMenuManager::QuitApplication() { engine::Platform::quit(); }

void MainMenuManager::Paly() {
    AudioManager_New::click();
    world().loadSceneAsync("LoadingPanel");
}

void MainMenuManager::Removeads() {
    engine::Prefs::setInt(keys::RemoveAds, 1);
    engine::Prefs::flush();
}

// With no advert loaded, the notice shows for one second and nothing is paid.
void MainMenuManager::Rearded_Video() {
    if (!rewardedAdvertLoaded()) {
        show(No_Rewarded_Available, true);
        invoke(
            1.0, [this] { show(No_Rewarded_Available, false); }, "NoRewarded");
        return;
    }
    // The reward may come after this menu is gone: the balance is paid all the same.
    const engine::Handle<MainMenuManager> self(this);
    // The callback holds a handle instead of a bare `this`, so it can tell whether the menu still
    // exists. Exactly one branch pays, since Rewed makes the payment itself.
    showRewardedAdvert([self] {
        if (auto* m = self.get()) m->Rewed();
        else payAdvertCoins();
    });
}

void MainMenuManager::Rewed() {
    payAdvertCoins();
    refreshCoins();
}

namespace {
// Methods left out here, such as refreshCoins and SwitchPanel, can be called from code but not by
// name.
const engine::Registration<MainMenuManager> reg("MainMenuManager", [](auto& t) {
    t.field("MainMenu_Panel", &MainMenuManager::MainMenu_Panel)
        .field("Daily_Reward_Panel", &MainMenuManager::Daily_Reward_Panel)
        .field("Spin_Wheel_Panel", &MainMenuManager::Spin_Wheel_Panel)
        .field("Setting_Panel", &MainMenuManager::Setting_Panel)
        .field("Exit_Panel", &MainMenuManager::Exit_Panel)
        .field("playerCoinsText", &MainMenuManager::playerCoinsText)
        .field("No_Rewarded_Available", &MainMenuManager::No_Rewarded_Available)
        .op("ShowDailyRewardPanel", &MainMenuManager::ShowDailyRewardPanel)
        .op("HideDailyRewardPanel", &MainMenuManager::HideDailyRewardPanel)
        .op("ShowSpinWheelPanel", &MainMenuManager::ShowSpinWheelPanel)
        .op("HideSpinWheelPanel", &MainMenuManager::HideSpinWheelPanel)
        .op("ShowSettingPanel", &MainMenuManager::ShowSettingPanel)
        .op("HideSettingPanel", &MainMenuManager::HideSettingPanel)
        .op("ShowExitPanel", &MainMenuManager::ShowExitPanel)
        .op("HideExitPanel", &MainMenuManager::HideExitPanel)
        .op("QuitApplication", &MainMenuManager::QuitApplication)
        .op("Paly", &MainMenuManager::Paly)
        .op("Removeads", &MainMenuManager::Removeads)
        .op("Rearded_Video", &MainMenuManager::Rearded_Video)
        .op("Rewed", &MainMenuManager::Rewed);
});
}  // namespace

}  // namespace game
