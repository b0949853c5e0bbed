#pragma once
// The daily reward panel: the calendar's days, the claim button or the time left, the reward
// panel after a claim with its offer to double the balance for a rewarded advert, and debug
// buttons that move the calendar's clock.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/dailyrewards/DailyRewardView.h"
#include "services/dailyrewards/DailyRewards.h"

namespace game {

class DailyRewardsInterface : public engine::Component {
public:
    static constexpr const char* kRewardsTag = "Daily_Rewards";
    // Coins paid for days 1 to 7, whatever the calendar's records say.
    static constexpr std::array<int, 7> kDayCoins{100, 200, 250, 350, 500, 700, 1000};

    engine::Handle<services::DailyRewards> dailyRewards;
    std::vector<engine::Handle<engine::SceneObject>> dailyRewardGo;
    std::vector<engine::Handle<services::DailyRewardView>> dailyRewardsUI;
    engine::Handle<engine::Button> buttonClaim;
    engine::Handle<engine::Text> textTimeDue;
    bool readyToClaim = false;
    engine::Handle<engine::SceneObject> panelReward;
    engine::Handle<engine::Text> textReward;
    engine::Handle<engine::Image> imageReward;
    engine::Handle<engine::Text> top_bar_text;
    engine::Handle<engine::Text> textPaid;  // under the message: the coins paid and the balance after
    engine::Handle<engine::Button> Reward_2X;
    engine::Handle<engine::SceneObject> No_Video_Avaiable_Panel;
    bool isDebug = false;
    engine::Handle<engine::SceneObject> panelDebug;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    void Claim_Button();
    void Close_Reward_Given_Panel();
    void Double_Coins();
    void Advanced_One_Day();
    void advance_one_hour();
    void Reset_All_Values();

    void OnClaimPrize(int day);
    void OnInitialize(bool error, const std::string& errorMessage);
    void InitializeDailyRewardsUI();
    void UpdateUI();
    void CheckTimeDifference();
    void Reward_2x();

private:
    void showPaid(int64_t paid, int32_t balance);
    engine::Routine clockTick();
    engine::Routine noVideoMessage();

    int claimListener_ = 0;
    int initListener_ = 0;
    bool doubled_ = false;  // this claim's one doubling has been paid
};

}  // namespace game
