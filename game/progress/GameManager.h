#pragma once
// The controller of a level while it is played: win and loss sequences, pause, settings, the
// level-end buttons, and the player's loadout from the shop.

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "engine/ui/Text.h"

namespace game {

class LevelManager;

class GameManager : public engine::Component {
public:
    engine::Handle<engine::SceneObject> pnLevelComplete;
    engine::Handle<engine::SceneObject> pnGamePlay;
    engine::Handle<engine::SceneObject> pnGameOver;
    engine::Handle<engine::SceneObject> pnPause;
    engine::Handle<engine::SceneObject> nextButton;
    engine::Handle<engine::SceneObject> pnPleaseWait;
    engine::Handle<LevelManager> levelManager;
    bool isCompleted = false;
    bool isOver = false;
    static constexpr engine::SessionInstance<GameManager> instance{};
    engine::Handle<engine::SceneObject> levelComp;
    engine::Handle<engine::SceneObject> GameComp;
    engine::Handle<engine::SceneObject> settingPanel;
    engine::Handle<engine::SceneObject> customizationPanel;
    engine::Handle<engine::SceneObject> music;
    engine::Handle<engine::SceneObject> PistolGun;
    engine::Handle<engine::SceneObject> M416Gun;
    engine::Handle<engine::SceneObject> Mp5Gun;
    engine::Handle<engine::SceneObject> SniperGun;
    engine::Handle<engine::SceneObject> Grenade;
    engine::Handle<engine::Text> TotalGrenadeLeft;
    engine::Handle<engine::SceneObject> AdsNotAvailable;

    void onStart() override;
    void onFrame() override;

    void LevelComplete();
    void GameOver();
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    void btn_pause();
    void btn_resume();
    void SettingOn();
    void SetingBack();
    void SoundOn();
    void SoundOff();
    void CustomizationOn();
    void CustomizationSave();
    void WatchAddforCoin();
    void WatchAddforHealth();
    void LevelSkip();
    void AdsNotAvai();

    // Coins the in-level coin advert pays once it has been watched.
    static constexpr int kCoinAdvertReward = 200;

private:
    engine::Routine winSequence();
    engine::Routine menuAfterWait();
    int levelCount() const;
    bool settingsOverPause_ = false;  // the settings panel was opened from the pause panel
};

}  // namespace game
