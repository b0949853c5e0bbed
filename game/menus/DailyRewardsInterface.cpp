/*
 * Connects the reward calendar to its panel. Creation finds the calendar by tag, enabling
 * subscribes to its claim and initialise events, and start builds the list of day views that
 * UpdateUI then paints. Once the calendar reports that it is initialised, a routine advances its
 * clock every frame and shows the time left until a day can be claimed. The claim handler pays the
 * coins and opens the reward panel, from which a rewarded advert can double the balance.
 * readyToClaim links these parts: while it is set, the countdown is left alone.
 */
#include "game/menus/DailyRewardsInterface.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "game/menus/AudioManager_New.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/RewardedAdvert.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Preferences.h"

namespace game {

using services::DailyRewardState;

void DailyRewardsInterface::onCreate() {
    auto* o = world().findWithTag(kRewardsTag, true);
    dailyRewards = o ? o->getComponent<services::DailyRewards>() : nullptr;
    if (!dailyRewards)
        engine::Log::warn(fmt::format("DailyRewardsInterface on '{}': no object tagged \"{}\" with DailyRewards",
                                      object().path(), kRewardsTag));
}

void DailyRewardsInterface::onEnable() {
    auto* d = dailyRewards.get();
    if (!d) return;
    // The listeners capture a handle, not this, so a call that arrives after the component is gone
    // does nothing.
    const engine::Handle<DailyRewardsInterface> self(this);
    claimListener_ = d->addClaimListener([self](int day) {
        if (auto* s = self.get()) s->OnClaimPrize(day);
    });
    initListener_ = d->addInitializeListener([self](bool error, const std::string& message) {
        if (auto* s = self.get()) s->OnInitialize(error, message);
    });
}

void DailyRewardsInterface::onDisable() {
    if (auto* d = dailyRewards.get()) {
        d->removeClaimListener(claimListener_);
        d->removeInitializeListener(initListener_);
    }
    // The ids are of no use once removed; the next onEnable subscribes afresh and stores new ones.
    claimListener_ = initListener_ = 0;
}

void DailyRewardsInterface::onStart() {
    // Has to come before UpdateUI, which walks the list of views built here and would find it
    // empty.
    InitializeDailyRewardsUI();
    if (auto* p = panelDebug.get()) p->setActive(isDebug);
    UpdateUI();
}

void DailyRewardsInterface::InitializeDailyRewardsUI() {
    auto* d = dailyRewards.get();
    if (!d) return;
    // Emptied first because this is also an op, and a second call would otherwise list every view
    // twice.
    dailyRewardsUI.clear();
    // Stops at the shorter list: 7 rewards with 5 objects give 5 views.
    for (size_t i = 0; i < d->rewards.size() && i < dailyRewardGo.size(); ++i) {
        auto* go = dailyRewardGo[i].get();
        auto* view = go ? go->getComponent<services::DailyRewardView>() : nullptr;
        // A skipped slot does not shift the later ones, as the day comes from the index: slot 3 is
        // day 4 even if slot 2 is empty.
        if (!view) continue;
        view->day = static_cast<int>(i) + 1;
        view->reward = d->GetReward(view->day);
        view->Initialize();
        dailyRewardsUI.emplace_back(view);
    }
}

void DailyRewardsInterface::UpdateUI() {
    auto* d = dailyRewards.get();
    if (!d) return;
    // Brings availableReward and lastReward up to date before the views are compared with them.
    d->CheckRewards();
    bool claimable = false;
    for (const auto& h : dailyRewardsUI) {
        auto* view = h.get();
        if (!view) continue;
        // Tested first, because the available day is normally also above lastReward. With
        // availableReward 3 and lastReward 2, day 2 is claimed, day 3 available and day 4
        // unavailable.
        if (view->day == d->availableReward) {
            view->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            claimable = true;
        } else if (view->day > d->lastReward) {
            view->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        } else {
            view->state = DailyRewardState::CLAIMED;
        }
        view->Refresh();
    }
    if (auto* b = buttonClaim.get()) b->object().setActive(claimable);
    // Otherwise the label is left to CheckTimeDifference, which writes the time left into it.
    if (claimable)
        if (auto* t = textTimeDue.get()) t->text = "claim your reward!";
    // Derived from the views, so a day that is available but has no view does not count as
    // claimable.
    readyToClaim = claimable;
}

void DailyRewardsInterface::OnInitialize(bool error, const std::string&) {
    if (error) return;
    UpdateUI();
    // Called here once because clockTick waits a frame before its first check.
    CheckTimeDifference();
    // Stopping the old routine keeps a repeated initialisation from running two clocks, which
    // would call TickTime twice a frame.
    stopRoutine("ClockTick");
    startRoutine(clockTick(), "ClockTick");
}

engine::Routine DailyRewardsInterface::clockTick() {
    for (;;) {
        // The wait comes first in the endless loop, since without it the routine would never hand
        // control back.
        co_await engine::nextFrame();
        if (auto* d = dailyRewards.get()) d->TickTime();
        CheckTimeDifference();
    }
}

void DailyRewardsInterface::CheckTimeDifference() {
    auto* d = dailyRewards.get();
    // While a day is ready to claim, the label holds the claim text, which the countdown must not
    // overwrite.
    if (!d || readyToClaim) return;
    const double left = d->GetTimeDifference();
    if (left <= 0.0) {
        readyToClaim = true;
        // UpdateUI sets readyToClaim again from the views, so if no day proves claimable the next
        // tick checks once more.
        UpdateUI();
        return;
    }
    if (auto* t = textTimeDue.get()) t->text = fmt::format(" {}", services::DailyRewards::GetFormattedTime(left));
}

void DailyRewardsInterface::Claim_Button() {
    auto* d = dailyRewards.get();
    if (!d) return;
    AudioManager_New::coin();
    d->ClaimPrize();
    // UpdateUI works the flag out again; once it is false, the countdown to the next day resumes.
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardsInterface::OnClaimPrize(int day) {
    if (auto* p = panelReward.get()) p->setActive(true);
    // Each claim brings a new right to one doubling, and this is the only place that restores it.
    doubled_ = false;
    // An empty record stands in if the calendar has gone, so the rest of the handler can still
    // run.
    const auto record = dailyRewards ? dailyRewards->GetReward(day) : services::RewardRecord{};
    if (auto* t = textReward.get()) {
        t->text = record.reward >= 1 ? fmt::format("You got {} {}!", record.reward, record.unit)
                                     : fmt::format("You unlocked  {}!", record.unit);
    }
    int64_t paid = 0;
    // A day outside 1 to 7 still opens the panel with its message but pays nothing, and the paid
    // line stays blank.
    if (day >= 1 && day <= static_cast<int>(kDayCoins.size())) {
        if (auto* i = imageReward.get()) {
            i->sprite = record.sprite;
            i->icon = record.icon;
        }
        // Read before the grant, because the amount shown is the difference in the balance and not
        // the table's figure.
        const int32_t before = Preferences::Instance()._Coin;
        // Day 2 takes entry 1, so a balance of 1000 becomes 1200 and paid is 200. Close to the
        // int32 limit the grant saturates and paid comes out smaller than the table's amount. The
        // subtraction is done in 64 bits so it cannot overflow.
        paid = int64_t(engine::addToStoredCount(keys::Score, kDayCoins[static_cast<size_t>(day - 1)])) - before;
        engine::Prefs::flush();
    }
    const int32_t balance = Preferences::Instance()._Coin;
    showPaid(paid, balance);
    if (auto* t = top_bar_text.get()) t->text = std::to_string(balance);
}

// What reached the balance, which the record's own amount in the message need not be.
void DailyRewardsInterface::showPaid(int64_t paid, int32_t balance) {
    if (auto* t = textPaid.get())
        t->text = paid > 0 ? fmt::format("+{} coins: your balance is {}", paid, balance) : std::string();
}

void DailyRewardsInterface::Close_Reward_Given_Panel() {
    if (auto* p = panelReward.get()) p->setActive(false);
    // Reward_2x disabled this button, so closing the panel makes it usable for the next claim.
    if (auto* b = Reward_2X.get()) b->interactable = true;
    if (auto* m = MainMenuManager::find(world())) m->HideDailyRewardPanel();
}

void DailyRewardsInterface::Double_Coins() {
    AudioManager_New::click();
    if (!rewardedAdvertLoaded()) {
        if (auto* p = No_Video_Avaiable_Panel.get()) p->setActive(true);
        startRoutine(noVideoMessage(), "NoVideo");
        return;
    }
    // The advert ends some time later, when this panel may no longer exist, so the callback
    // resolves a handle first.
    const engine::Handle<DailyRewardsInterface> self(this);
    showRewardedAdvert([self] {
        if (auto* s = self.get()) s->Reward_2x();
    });
}

engine::Routine DailyRewardsInterface::noVideoMessage() {
    co_await engine::wait(1.5);
    if (auto* p = No_Video_Avaiable_Panel.get()) p->setActive(false);
}

void DailyRewardsInterface::Reward_2x() {
    if (doubled_) return;  // one doubling per claim, even if two adverts were asked for
    // Set before paying, so a second advert callback stops at the check above.
    doubled_ = true;
    AudioManager_New::coin();
    // Doubling adds the balance to itself, through the same saturating grant as every other.
    const int32_t before = Preferences::Instance()._Coin;
    const int32_t doubled = engine::addToStoredCount(keys::Score, before);
    engine::Prefs::flush();
    // With 1200 coins this shows 1200 paid and a balance of 2400; with a balance of 0 the line is
    // blank.
    showPaid(int64_t(doubled) - before, doubled);
    if (auto* t = top_bar_text.get()) t->text = std::to_string(doubled);
    if (auto* t = textReward.get()) t->text = fmt::format("Congratulations! You have achieved {} coins.", doubled);
    if (auto* b = Reward_2X.get()) b->interactable = false;
}

void DailyRewardsInterface::Advanced_One_Day() {
    if (auto* d = dailyRewards.get()) d->AddDebugHours(24.f);
    // Repaints at once, so a day that has just come due shows without waiting for the next clock
    // tick.
    UpdateUI();
}

void DailyRewardsInterface::advance_one_hour() {
    if (auto* d = dailyRewards.get()) d->AddDebugHours(1.f);
    UpdateUI();
}

void DailyRewardsInterface::Reset_All_Values() {
    if (auto* d = dailyRewards.get()) {
        d->Reset();
        d->debugTime = 0.f;
    }
    // The day views keep their old states until the next UpdateUI; clearing the flag lets the
    // running clock reach it.
    readyToClaim = false;
}

namespace {
const engine::Registration<DailyRewardsInterface> reg("DailyRewardsInterface", [](auto& t) {
    t.field("dailyRewards", &DailyRewardsInterface::dailyRewards)
        .field("dailyRewardGo", &DailyRewardsInterface::dailyRewardGo)
        .field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI)
        .field("buttonClaim", &DailyRewardsInterface::buttonClaim)
        .field("textTimeDue", &DailyRewardsInterface::textTimeDue)
        .field("readyToClaim", &DailyRewardsInterface::readyToClaim)
        .field("panelReward", &DailyRewardsInterface::panelReward)
        .field("textReward", &DailyRewardsInterface::textReward)
        .field("imageReward", &DailyRewardsInterface::imageReward)
        .field("top_bar_text", &DailyRewardsInterface::top_bar_text)
        .field("textPaid", &DailyRewardsInterface::textPaid)
        .field("Reward_2X", &DailyRewardsInterface::Reward_2X)
        .field("No_Video_Avaiable_Panel", &DailyRewardsInterface::No_Video_Avaiable_Panel)
        .field("isDebug", &DailyRewardsInterface::isDebug)
        .field("panelDebug", &DailyRewardsInterface::panelDebug)
        .op("Claim_Button", &DailyRewardsInterface::Claim_Button)
        .op("Close_Reward_Given_Panel", &DailyRewardsInterface::Close_Reward_Given_Panel)
        .op("Double_Coins", &DailyRewardsInterface::Double_Coins)
        .op("Advanced_One_Day", &DailyRewardsInterface::Advanced_One_Day)
        .op("advance_one_hour", &DailyRewardsInterface::advance_one_hour)
        .op("Reset_All_Values", &DailyRewardsInterface::Reset_All_Values)
        .op("OnClaimPrize", &DailyRewardsInterface::OnClaimPrize)
        .op("InitializeDailyRewardsUI", &DailyRewardsInterface::InitializeDailyRewardsUI)
        .op("UpdateUI", &DailyRewardsInterface::UpdateUI)
        .op("CheckTimeDifference", &DailyRewardsInterface::CheckTimeDifference)
        .op("Reward_2x", &DailyRewardsInterface::Reward_2x);
});
}  // namespace

}  // namespace game
