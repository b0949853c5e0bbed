#pragma once
// The daily login calendar: which day can be claimed, when the next one comes, and the claiming.
// Rules (docs/modules/dailyrewards.md): the first day at once; the next one `periodHours` after
// the last claim; more than `resetHours` after the last claim, or after the last day of the list,
// it starts again at day 1. The last claim lives in the preference store under its own keys.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "services/dailyrewards/RewardRecord.h"

namespace services {

class DailyRewards : public engine::Component {
public:
    static constexpr const char* kLastClaimKey = "DailyRewardsLastClaim";  // text, Clock::format
    static constexpr const char* kLastDayKey = "DailyRewardsLastDay";      // int, 0 = none yet

    std::vector<RewardRecord> rewards;  // day 1 first
    float periodHours = 24.f;           // between two claims
    float resetHours = 48.f;            // a longer gap starts again at day 1
    int availableReward = 0;            // the claimable day; 0 while none is
    int lastReward = 0;                 // the last claimed day of the running streak; 0 for none
    float debugTime = 0.f;              // seconds added to the clock, for testing by hand

    using ClaimListener = std::function<void(int day)>;
    using InitializeListener = std::function<void(bool error, const std::string& message)>;
    // Each returns an id for the matching remove. A listener added after the component is ready is
    // told on the next frame, so a panel shown later still hears it.
    int addClaimListener(ClaimListener fn);
    void removeClaimListener(int id);
    int addInitializeListener(InitializeListener fn);
    void removeInitializeListener(int id);

    void onStart() override;
    void onFrame() override;

    // Recomputes `availableReward` and `lastReward` from the store and the clock.
    void CheckRewards();
    // Claims the claimable day and tells the claim listeners; nothing (one log line) when none is.
    void ClaimPrize();
    // The record of a day counted from 1; an empty record outside the list.
    RewardRecord GetReward(int day) const;
    // Seconds until the next claim; 0 or less when one can be claimed.
    double GetTimeDifference() const;
    // HH:MM:SS of a time left, counting a started second as whole; hours go past 24.
    static std::string GetFormattedTime(double seconds);
    // Samples the clock (plus the debug offset) that the other operations read.
    void TickTime();
    // Forgets every claim and the debug offset: day 1 can be claimed at once.
    void Reset();
    void AddDebugHours(float hours) { debugTime += hours * 3600.f; }

    engine::LocalTime now() const { return now_; }

private:
    std::optional<engine::LocalTime> lastClaim();
    void notifyPendingInitialize();

    engine::LocalTime now_{};
    bool ready_ = false;
    bool initError_ = false;
    std::string initMessage_;
    int nextId_ = 1;
    std::map<int, ClaimListener> claimListeners_;
    std::map<int, InitializeListener> initListeners_;
    std::vector<int> initPending_;
};

}  // namespace services
