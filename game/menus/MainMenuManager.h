#pragma once
// The reward menu: its main panel and the daily rewards, spin wheel, settings and exit panels,
// the coin balance, 200 coins for a rewarded advert, remove-ads and play. Other panels find it as
// the scene object named "Main Menu Manager".

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class MainMenuManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "Main Menu Manager";
    static constexpr int kAdvertCoins = 200;

    engine::Handle<engine::SceneObject> MainMenu_Panel;
    engine::Handle<engine::SceneObject> Daily_Reward_Panel;
    engine::Handle<engine::SceneObject> Spin_Wheel_Panel;
    engine::Handle<engine::SceneObject> Setting_Panel;
    engine::Handle<engine::SceneObject> Exit_Panel;
    engine::Handle<engine::Text> playerCoinsText;
    engine::Handle<engine::SceneObject> No_Rewarded_Available;

    // The one in the scene, found by its object's name; null when there is none.
    static MainMenuManager* find(engine::World& world);

    void onStart() override;

    // Hides `currentPanel` and shows `newPanel`; an absent one is skipped.
    static void SwitchPanel(engine::SceneObject* currentPanel, engine::SceneObject* newPanel);
    void ShowDailyRewardPanel();
    void HideDailyRewardPanel();
    void ShowSpinWheelPanel();
    void HideSpinWheelPanel();
    void ShowSettingPanel();
    void HideSettingPanel();
    void ShowExitPanel();
    void HideExitPanel();
    void QuitApplication();
    void Paly();
    void Removeads();
    void Rearded_Video();
    // The advert's reward: 200 coins and the balance shown.
    void Rewed();
    // Shows the stored balance.
    void refreshCoins();

private:
    void swap(const engine::Handle<engine::SceneObject>& from, const engine::Handle<engine::SceneObject>& to);
};

}  // namespace game
