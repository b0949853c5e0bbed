/*
 * Works out the claimable day from two stored values, the time of the last claim and its day
 * number, set against the sampled clock in now_. CheckRewards samples the time and derives
 * availableReward and lastReward; ClaimPrize runs it before and after writing the claim, then
 * tells the listeners. Initialize listeners go through a queue of ids, filled at start or on late
 * registration and emptied by onStart and onFrame.
 */
#include "services/dailyrewards/DailyRewards.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"

namespace services {

using namespace std::chrono;
using engine::Prefs;

int DailyRewards::addClaimListener(ClaimListener fn) {
    const int id = nextId_++;
    claimListeners_[id] = std::move(fn);
    return id;
}

void DailyRewards::removeClaimListener(int id) { claimListeners_.erase(id); }

int DailyRewards::addInitializeListener(InitializeListener fn) {
    const int id = nextId_++;
    initListeners_[id] = std::move(fn);
    // Before the start nothing is queued here, because onStart queues every registered listener
    // itself; so none is told twice.
    if (ready_) initPending_.push_back(id);
    return id;
}

void DailyRewards::removeInitializeListener(int id) {
    initListeners_.erase(id);
    // The queued id goes too, so a listener removed before its turn is not called.
    std::erase(initPending_, id);
}

void DailyRewards::onStart() {
    TickTime();
    ready_ = true;
    initError_ = rewards.empty();
    initMessage_ = initError_ ? "the reward list is empty" : "";
    if (initError_) engine::Log::warn(fmt::format("DailyRewards on '{}': the reward list is empty", object().path()));
    CheckRewards();
    for (const auto& [id, fn] : initListeners_) initPending_.push_back(id);
    notifyPendingInitialize();
}

void DailyRewards::onFrame() { notifyPendingInitialize(); }

void DailyRewards::notifyPendingInitialize() {
    // The queue is taken over first: a listener added from inside a callback lands in the emptied
    // member and is told on the next frame.
    auto pending = std::move(initPending_);
    initPending_.clear();
    for (int id : pending) {
        // Looked up again for each id, since an earlier callback may have removed this listener.
        auto it = initListeners_.find(id);
        if (it == initListeners_.end()) continue;
        auto fn = it->second;  // a copy: the listener may unregister itself
        fn(initError_, initMessage_);
    }
}

void DailyRewards::TickTime() {
    now_ = engine::Clock::now() + duration_cast<microseconds>(duration<double>(debugTime));
    // A clock set back while the calendar is shown moves the last claim at once, so the time left
    // counts down from one period instead of standing still until the clock catches up.
    if (Prefs::hasKey(kLastClaimKey)) lastClaim();
}

// Reads the stored claim time and repairs it against now_: an unreadable or future time is
// overwritten with now_, so now_ must be sampled first. Empty only when nothing was ever claimed.
std::optional<engine::LocalTime> DailyRewards::lastClaim() {
    if (!Prefs::hasKey(kLastClaimKey)) return std::nullopt;
    const std::string text = Prefs::getString(kLastClaimKey);
    auto t = engine::Clock::parse(text);
    if (!t) {
        // Unreadable: count the wait from now rather than pay out a day that may not be due.
        engine::Log::warn(fmt::format("DailyRewards: stored \"{}\" is '{}', not a date-time; the wait starts again now",
                                      kLastClaimKey, text));
        Prefs::setString(kLastClaimKey, engine::Clock::format(now_));
        return now_;
    }
    if (*t > now_) {
        // The clock went back past the last claim: never pay early, never wait more than a period.
        engine::Log::info("DailyRewards: the clock is earlier than the last claim; the wait starts again now");
        Prefs::setString(kLastClaimKey, engine::Clock::format(now_));
        return now_;
    }
    return t;
}

void DailyRewards::CheckRewards() {
    TickTime();
    const int count = static_cast<int>(rewards.size());
    const auto last = lastClaim();
    if (!last) {
        availableReward = count > 0 ? 1 : 0;
        lastReward = 0;
        return;
    }
    // The stored day is held within the list, which may have become shorter since the claim: day 7
    // with 5 rewards left counts as 5, and the calendar is then done.
    const int lastDay = std::clamp(Prefs::getInt(kLastDayKey, 0), 0, count);
    // With a period of 24 hours, a reset of 48 and day 3 of 7 claimed last: after 10 hours nothing
    // is due, after 30 day 4 is, after 50 day 1 again. Exactly 24 hours is enough to claim, and
    // exactly 48 still keeps the streak.
    const double hours = duration<double>(now_ - *last).count() / 3600.0;
    if (hours < periodHours) {
        availableReward = 0;
        lastReward = lastDay;
    } else if (hours > resetHours || lastDay >= count) {
        availableReward = count > 0 ? 1 : 0;  // streak broken, or the calendar is done
        lastReward = 0;
    } else {
        availableReward = lastDay + 1;
        lastReward = lastDay;
    }
}

void DailyRewards::ClaimPrize() {
    // Computed afresh, so a claim does not rest on an availableReward left from an earlier check
    // or set in the scene.
    CheckRewards();
    if (availableReward <= 0) {
        engine::Log::info("DailyRewards: no day can be claimed yet");
        return;
    }
    // Kept aside because the second CheckRewards overwrites availableReward before the listeners
    // are told the day.
    const int day = availableReward;
    Prefs::setInt(kLastDayKey, day);
    Prefs::setString(kLastClaimKey, engine::Clock::format(now_));
    Prefs::flush();
    CheckRewards();
    // Called from copies, so a listener may add or remove listeners without breaking the loop over
    // the map.
    std::vector<ClaimListener> listeners;
    for (const auto& [id, fn] : claimListeners_) listeners.push_back(fn);
    for (auto& fn : listeners) fn(day);
}

RewardRecord DailyRewards::GetReward(int day) const {
    if (day < 1 || day > static_cast<int>(rewards.size())) return {};
    return rewards[static_cast<size_t>(day - 1)];
}

// Measures against now_ as last sampled, so a countdown moves on only when TickTime or
// CheckRewards has run in between.
double DailyRewards::GetTimeDifference() const {
    if (availableReward > 0) return 0.0;
    const std::string text = Prefs::getString(kLastClaimKey);
    const auto last = engine::Clock::parse(text);
    if (!last) return 0.0;
    const double elapsed = duration<double>(now_ - *last).count();
    // The cap matters when the stored claim is later than now_: elapsed is then negative, and the
    // wait would come out longer than one period.
    return std::min<double>(periodHours * 3600.0, periodHours * 3600.0 - elapsed);
}

std::string DailyRewards::GetFormattedTime(double seconds) {
    // Written as a negated comparison so that a NaN also gives zeros.
    if (!(seconds > 0.0)) return "00:00:00";
    // Rounded up, so zeros appear only once the time is really over: 3661.2 becomes 3662 and gives
    // "01:01:02"; 90000 gives "25:00:00".
    const auto whole = static_cast<long long>(std::ceil(seconds));
    return fmt::format("{:02d}:{:02d}:{:02d}", whole / 3600, whole / 60 % 60, whole % 60);
}

void DailyRewards::Reset() {
    Prefs::deleteKey(kLastClaimKey);
    Prefs::deleteKey(kLastDayKey);
    // Cleared before the clock is sampled, or now_ would still carry the old offset.
    debugTime = 0.f;
    TickTime();
    CheckRewards();
}

namespace {
const engine::Registration<DailyRewards> reg("DailyRewards", [](auto& t) {
    t.field("rewards", &DailyRewards::rewards)
        .field("periodHours", &DailyRewards::periodHours)
        .field("resetHours", &DailyRewards::resetHours)
        .field("availableReward", &DailyRewards::availableReward)
        .field("lastReward", &DailyRewards::lastReward)
        .field("debugTime", &DailyRewards::debugTime)
        .op("CheckRewards", &DailyRewards::CheckRewards)
        .op("ClaimPrize", &DailyRewards::ClaimPrize)
        .op("TickTime", &DailyRewards::TickTime)
        .op("Reset", &DailyRewards::Reset)
        .op("AddDebugHours", &DailyRewards::AddDebugHours);
});
}  // namespace

}  // namespace services
