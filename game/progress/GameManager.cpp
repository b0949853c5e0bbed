/*
 * Runs a level from start to outcome and answers its panels' buttons. onStart resets the global
 * time and audio state, onFrame copies owned weapons and grenades from the store into the scene,
 * and LevelComplete or GameOver, whichever comes first, fixes the outcome. Pause, settings and
 * customization swap panels while the time scale holds the game; settingsOverPause_ remembers
 * where settings were opened from. Progress lives in Preference and the stored prefs, so it
 * outlasts the scene reloads that the Next, Replay and menu buttons cause.
 */
#include "game/progress/GameManager.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "fpskit/Weapon.h"
#include "game/ads/AD_Wrapper.h"
#include "game/progress/HuntRecords.h"
#include "game/progress/LevelManager.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/LevelsWon.h"
#include "game/progress/MissionUI.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Preference.h"

namespace game {
namespace {
// An unset handle is skipped, so a scene may leave out any of the panels without breaking the
// flow.
void show(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (auto* p = o.get()) p->setActive(on);
}
fpskit::Weapon* weaponOn(const engine::Handle<engine::SceneObject>& o) {
    auto* p = o.get();
    return p ? p->getComponent<fpskit::Weapon>() : nullptr;
}
}  // namespace

void GameManager::onStart() {
    instance = this;
    // A finished level leaves time stopped and may leave audio paused. Both are global, so without
    // these two resets a replayed level could begin frozen or silent.
    engine::Time::setTimeScale(1.f);
    engine::AudioListener::setPause(false);
    show(pnPleaseWait, false);
    // A manager assigned in the scene wins; the search only fills an empty handle.
    if (!levelManager) levelManager = world().findObjectOfType<LevelManager>(true);
    LevelOutcome::startLevel();
}

void GameManager::onFrame() {
    const std::pair<const char*, const engine::Handle<engine::SceneObject>*> guns[] = {
        {keys::Pistol, &PistolGun}, {keys::M416, &M416Gun}, {keys::Mp5, &Mp5Gun}, {keys::Sniper, &SniperGun}};
    for (const auto& [key, gun] : guns) {
        // Ownership is only ever granted here: a stored 1 sets haveWeapon, and any other value
        // leaves the weapon as the scene had it.
        if (engine::Prefs::getInt(key, 0) == 1) {
            if (auto* w = weaponOn(*gun)) w->haveWeapon = true;
        }
    }
    // A negative count is written back as 0, so a stored -2 shows as 0 and the next grenade gained
    // counts from there.
    if (engine::Prefs::getInt(keys::Grenade, 0) <= 0) engine::Prefs::setInt(keys::Grenade, 0);
    const int grenades = engine::Prefs::getInt(keys::Grenade, 0);
    // The store is the real count and overwrites the weapon's ammo each frame. Code that changes
    // only the ammo loses its change on the next frame; it must change the stored count.
    if (auto* w = weaponOn(Grenade)) w->ammo = grenades;
    if (auto* t = TotalGrenadeLeft.get()) t->text = std::to_string(grenades);
}

// Zero means either no manager or an empty level list. Callers treat it as an unknown count, so
// nothing is unlocked and the last-level panel is not shown.
int GameManager::levelCount() const {
    auto* lm = levelManager.get();
    return lm ? static_cast<int>(lm->Levels.size()) : 0;
}

void GameManager::LevelComplete() {
    // Each of LevelComplete and GameOver raises its own flag, then gives way if the other was
    // raised earlier. A win that arrives after a loss therefore stops time but records nothing,
    // and a repeated call does nothing at all.
    if (isCompleted) return;
    isCompleted = true;
    engine::Log::info("Level Complete Fun");
    engine::Time::setTimeScale(0.f);
    if (isOver) return;
    LevelOutcome::set(LevelOutcome::State::Won);
    HuntRecords::addWin();
    startRoutine(winSequence(), "LevelComplete");
}

engine::Routine GameManager::winSequence() {
    engine::Log::info("Level Complete");
    if (!levelManager) engine::Log::warn("GameManager: no LevelManager in the scene; no level is unlocked");
    Preference p = Preference::Instance();
    const int count = levelCount();
    // Only winning the newest unlocked level opens another. With 10 levels, winning 4 while 4 is
    // the highest unlocked opens 5; replaying 2 changes nothing, and winning 10 has nothing left
    // to open.
    if (p._level == p._levelUnlock && p._levelUnlock < count) {
        p._levelUnlock += 1;
        p.Save();
    }
    // Marked for replays as well as first wins. When the level count is unknown the upper bound is
    // waived, so the win still counts in a scene without a manager.
    if (p._level >= 1 && (count == 0 || p._level <= count)) markLevelWon(p._level);
    show(pnGamePlay, false);
    show(pnLevelComplete, true);
    // On the last level there is nothing to go on to, so the Next button goes and GameComp takes
    // the place of levelComp.
    if (count > 0 && p._level >= count) {
        show(nextButton, false);
        show(GameComp, true);
        show(levelComp, false);
    }
    // The audio pause comes after the wait, not with the panel, so sound is not cut off the moment
    // the level is won.
    co_await engine::wait(2.0);
    engine::AudioListener::setPause(true);
}

void GameManager::GameOver() {
    if (isOver) return;
    isOver = true;
    engine::Log::info("Game Over Fun");
    engine::Time::setTimeScale(0.f);
    // isOver is already set at this point, but a level won earlier keeps its result and its panel.
    if (isCompleted) return;
    LevelOutcome::set(LevelOutcome::State::Lost);
    show(pnGameOver, true);
    show(pnGamePlay, false);
}

void GameManager::btn_Next() {
    {
        Preference p = Preference::Instance();
        // On the last level, or with no level manager, the level stays as it is and the button
        // simply leads to the menu.
        if (p._level < levelCount()) {
            p._level += 1;
            p.Save();
        }
    }
    const Preference after = Preference::Instance();
    // Tested on the level after the step: going from 7 to 8 sets the flag, going from 8 to 9 does
    // not.
    if (after._level >= 1 && after._level <= 8) engine::Prefs::setInt(keys::EliteMissionPanel, 1);
    world().loadScene("MainMenu");
    if (auto* ads = AD_Wrapper::instance.get()) ads->ShowInterstitial();
}

void GameManager::btn_Replay() {
    // The time scale is left alone here; onStart of the reloaded scene sets it back to 1.
    world().reloadActiveScene();
    if (auto* ads = AD_Wrapper::instance.get()) ads->ShowInterstitial();
}

void GameManager::btn_MainMenu() {
    engine::Time::setTimeScale(1.f);
    startRoutine(menuAfterWait(), "MainMenu");
}

engine::Routine GameManager::menuAfterWait() {
    co_await engine::wait(0.5);
    world().loadScene("MainMenu");
}

void GameManager::btn_pause() {
    engine::Time::setTimeScale(0.f);
    show(pnGamePlay, false);
    show(pnPause, true);
}

void GameManager::btn_resume() {
    // Paused over a briefing, the game goes back to the briefing, still held.
    engine::Time::setTimeScale(MissionUI::holdsGame(world()) ? 0.f : 1.f);
    show(pnGamePlay, true);
    show(pnPause, false);
    if (auto* ads = AD_Wrapper::instance.get()) ads->ShowInterstitial();
}

void GameManager::SettingOn() {
    // The settings take the pause panel's place rather than lie over it, where its title and
    // buttons would show through.
    auto* pause = pnPause.get();
    // Must be read before the pause panel is hidden on the next line, or it would always be false
    // and Back would never return to the pause panel.
    settingsOverPause_ = pause && pause->activeInHierarchy();
    show(pnPause, false);
    show(settingPanel, true);
    engine::Time::setTimeScale(0.f);
}

void GameManager::SetingBack() {
    // Opened from the pause panel, Back returns there with time still stopped: only Resume resumes.
    const bool backToPause = settingsOverPause_ && pnPause.get();
    // Time runs again only when neither the pause panel nor a briefing needs it held.
    engine::Time::setTimeScale(backToPause || MissionUI::holdsGame(world()) ? 0.f : 1.f);
    // Cleared so that a later Back does not reopen a pause panel left over from this visit.
    settingsOverPause_ = false;
    show(settingPanel, false);
    show(customizationPanel, false);
    if (backToPause) show(pnPause, true);
}

void GameManager::SoundOn() { show(music, true); }
void GameManager::SoundOff() { show(music, false); }

// Moves between the two panels without touching the time scale or settingsOverPause_, so Back
// still returns to the pause panel after a detour through customization.
void GameManager::CustomizationOn() {
    show(settingPanel, false);
    show(customizationPanel, true);
}

void GameManager::CustomizationSave() {
    show(settingPanel, true);
    show(customizationPanel, false);
}

void GameManager::WatchAddforCoin() {
    engine::Prefs::setInt(keys::WatchaddCoin, 1);
    auto* ads = AD_Wrapper::instance.get();
    if (!ads) return;
    // The coins are added only inside the callback. It captures nothing from this object, so it
    // does not depend on the manager still existing when the advert ends.
    ads->ShowRewarded([] {
        engine::addToStoredCount(keys::Score, kCoinAdvertReward);
        engine::Prefs::flush();
    });
}

void GameManager::WatchAddforHealth() { engine::Prefs::setInt(keys::WatchaddHealth, 1); }

void GameManager::LevelSkip() {
    if (engine::Platform::internetReachable()) engine::Prefs::setInt(keys::SkipLevel, 1);
    show(AdsNotAvailable, true);
}

void GameManager::AdsNotAvai() { show(AdsNotAvailable, false); }

namespace {
// settingsOverPause_ is not registered, as it only has meaning between SettingOn and SetingBack.
// The odd spellings in the strings are the registered names, so correcting one also changes what
// callers by name must use.
const engine::Registration<GameManager> reg("GameManager", [](auto& t) {
    t.field("pnLevelComplete", &GameManager::pnLevelComplete)
        .field("pnGamePlay", &GameManager::pnGamePlay)
        .field("pnGameOver", &GameManager::pnGameOver)
        .field("pnPause", &GameManager::pnPause)
        .field("nextButton", &GameManager::nextButton)
        .field("pnPleaseWait", &GameManager::pnPleaseWait)
        .field("levelManager", &GameManager::levelManager)
        .field("isCompleted", &GameManager::isCompleted)
        .field("isOver", &GameManager::isOver)
        .field("levelComp", &GameManager::levelComp)
        .field("GameComp", &GameManager::GameComp)
        .field("settingPanel", &GameManager::settingPanel)
        .field("customizationPanel", &GameManager::customizationPanel)
        .field("music", &GameManager::music)
        .field("PistolGun", &GameManager::PistolGun)
        .field("M416Gun", &GameManager::M416Gun)
        .field("Mp5Gun", &GameManager::Mp5Gun)
        .field("SniperGun", &GameManager::SniperGun)
        .field("Grenade", &GameManager::Grenade)
        .field("TotalGrenadeLeft", &GameManager::TotalGrenadeLeft)
        .field("AdsNotAvailable", &GameManager::AdsNotAvailable)
        .op("LevelComplete", &GameManager::LevelComplete)
        .op("GameOver", &GameManager::GameOver)
        .op("btn_Next", &GameManager::btn_Next)
        .op("btn_Replay", &GameManager::btn_Replay)
        .op("btn_MainMenu", &GameManager::btn_MainMenu)
        .op("btn_pause", &GameManager::btn_pause)
        .op("btn_resume", &GameManager::btn_resume)
        .op("SettingOn", &GameManager::SettingOn)
        .op("SetingBack", &GameManager::SetingBack)
        .op("SoundOn", &GameManager::SoundOn)
        .op("SoundOff", &GameManager::SoundOff)
        .op("CustomizationOn", &GameManager::CustomizationOn)
        .op("CustomizationSave", &GameManager::CustomizationSave)
        .op("WatchAddforCoin", &GameManager::WatchAddforCoin)
        .op("WatchAddforHealth", &GameManager::WatchAddforHealth)
        .op("LevelSkip", &GameManager::LevelSkip)
        .op("AdsNotAvai", &GameManager::AdsNotAvai);
});
}

}  // namespace game
