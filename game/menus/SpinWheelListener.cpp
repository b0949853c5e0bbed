/*
 * Decides whether a spin is free, runs it, pays the prize and counts down to the next free one.
 * The stored time of the last spin is the source of truth: CheckSpinAvailability derives
 * isFreeSpin and the remaining wait from it, and SpinEnd rewrites it. Spin goes straight to the
 * wheel when free, otherwise through a rewarded advert; both ways meet in subscribeAndSpin, whose
 * wheel callbacks lead to SpinStart, then SpinEnd, then collectPrize. The named routine
 * "Countdown" ticks the timer and ends by checking availability again.
 */
#include "game/menus/SpinWheelListener.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "game/menus/AudioManager_New.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/RewardedAdvert.h"
#include "game/progress/PrefKeys.h"

namespace game {

// Fractions are dropped and anything not above zero gives 00:00:00. For 3725.9 the whole seconds
// are 3725: 3725 / 3600 is 1 hour, 62 % 60 is 2 minutes, 3725 % 60 is 5 seconds, so "01:02:05". A
// full day reads "24:00:00".
std::string SpinWheelListener::countdownText(double seconds) {
    const auto whole = seconds > 0.0 ? static_cast<long long>(std::floor(seconds)) : 0LL;
    return fmt::format("{:02d}:{:02d}:{:02d}", whole / 3600, whole / 60 % 60, whole % 60);
}

// Found by position, so the marker must stay the button's first child. Null when the button is
// unset or has no children, which callers check.
engine::SceneObject* SpinWheelListener::marker() const {
    auto* b = spinButton.get();
    return b && !b->object().children().empty() ? b->object().children().front() : nullptr;
}

engine::SceneObject* SpinWheelListener::timer() const {
    auto* t = timerText.get();
    return t ? t->object().parent() : nullptr;
}

// Waiting means the next spin costs an advert, so the advert marker and the timer appear and
// disappear together.
void SpinWheelListener::setWaiting(bool waiting) {
    if (auto* m = marker()) m->setActive(waiting);
    if (auto* t = timer()) t->setActive(waiting);
}

void SpinWheelListener::onEnable() { CheckSpinAvailability(); }

bool SpinWheelListener::restartIfClockWentBack() {
    const auto last = engine::Clock::parse(engine::Prefs::getString(keys::LastSpinTime));
    const auto now = engine::Clock::now();
    // An unreadable stored time counts as no clock change and is left alone; CheckSpinAvailability
    // reports that case itself.
    if (!last || *last <= now) return false;
    // The clock went back: a full cooldown from now, never an early spin nor a wait that stands still.
    engine::Log::info("SpinWheelListener: the clock is earlier than the last spin; the cooldown starts again now");
    engine::Prefs::setString(keys::LastSpinTime, engine::Clock::format(now));
    return true;
}

void SpinWheelListener::CheckSpinAvailability() {
    // No stored time means the player has never finished a spin, so the first one is free.
    if (!engine::Prefs::hasKey(keys::LastSpinTime)) {
        isFreeSpin = true;
        setWaiting(false);
        return;
    }
    const std::string stored = engine::Prefs::getString(keys::LastSpinTime);
    const auto last = engine::Clock::parse(stored);
    if (!last) {
        engine::Log::warn(fmt::format("SpinWheelListener: \"{}\" is '{}', not a date-time; the panel stays as it was",
                                      keys::LastSpinTime, stored));
        return;
    }
    // `last` was read before the restart and still holds the later, old time. Subtracting it would
    // give a negative elapsed time and a countdown longer than the cooldown, so a restart counts
    // as 0 elapsed.
    const double elapsed = restartIfClockWentBack()
                               ? 0.0
                               : std::chrono::duration<double>(engine::Clock::now() - *last).count();
    if (elapsed / 3600.0 >= spinCooldownHours) {
        isFreeSpin = true;
        setWaiting(false);
        return;
    }
    isFreeSpin = false;
    setWaiting(true);
    // With a 24 hour cooldown and a spin 6 hours ago, elapsed is 21600, so the countdown starts at
    // 86400 - 21600 = 64800 seconds, shown as "18:00:00".
    startCountdown(spinCooldownHours * 3600.0 - elapsed);
}

void SpinWheelListener::Spin() {
    AudioManager_New::click();
    auto* wheel = spinWheel.get();
    // A press during a spin stops here, before an advert could be shown or the callbacks replaced.
    if (!wheel || wheel->spinning()) return;
    if (isFreeSpin) {
        subscribeAndSpin();
        return;
    }
    if (!rewardedAdvertLoaded()) {
        startRoutine(noVideoMessage(), "Message");
        return;
    }
    // The advert may end after the panel has been closed or destroyed, so the callback holds a
    // handle and starts the spin only if this component still exists and is active.
    const engine::Handle<SpinWheelListener> self(this);
    showRewardedAdvert([self] {
        if (auto* s = self.get(); s && s->isActiveAndEnabled()) s->subscribeAndSpin();
    });
}

void SpinWheelListener::subscribeAndSpin() {
    auto* wheel = spinWheel.get();
    if (!wheel) return;
    // The callbacks are assigned, not added, so repeated spins never stack up and pay twice. They
    // must be in place before wheel->Spin() so that the start is not missed.
    OnSpinStart = [this] { SpinStart(); };
    OnSpinEnd = [this](const services::WheelPiece& piece) { SpinEnd(piece); };
    // The wheel holds handles, not this component: a spin that ends after the panel is gone does nothing.
    const engine::Handle<SpinWheelListener> self(this);
    wheel->onSpinStart = [self] {
        if (auto* s = self.get(); s && s->OnSpinStart) s->OnSpinStart();
    };
    wheel->onSpinEnd = [self](const services::WheelPiece& piece) {
        if (auto* s = self.get(); s && s->OnSpinEnd) s->OnSpinEnd(piece);
    };
    engine::Log::info("Subscribed Events");
    wheel->Spin();
}

void SpinWheelListener::SpinStart() {
    // Both buttons stay locked from here until collectPrize unlocks them, which keeps the panel
    // from being closed by its button before the coins are paid.
    if (auto* b = Close_Btn.get()) b->interactable = false;
    if (auto* b = spinButton.get()) b->interactable = false;
}

void SpinWheelListener::SpinEnd(const services::WheelPiece& piece) {
    engine::Log::info(fmt::format("Spin has ended, rewarding player with {} coins", piece.amount));
    OnSpinStart = nullptr;
    OnSpinEnd = nullptr;
    if (auto* wheel = spinWheel.get()) {
        wheel->onSpinStart = nullptr;
        wheel->onSpinEnd = nullptr;
    }
    // Advert spins pass here too, so each finished spin, free or not, starts a full cooldown from
    // its end.
    isFreeSpin = false;
    engine::Prefs::setString(keys::LastSpinTime, engine::Clock::format(engine::Clock::now()));
    engine::Prefs::flush();
    // The routine takes the amount as a number because it outlives this call, and with it perhaps
    // the referenced piece.
    startRoutine(collectPrize(piece.amount), "Prize");
}

engine::Routine SpinWheelListener::collectPrize(int amount) {
    co_await engine::wait(0.2);
    // The coins are stored and flushed before the menu's balance is refreshed and before the
    // message appears, so closing the game during the message does not lose them.
    engine::addToStoredCount(keys::Score, amount);
    engine::Prefs::flush();
    if (auto* m = MainMenuManager::find(world())) m->refreshCoins();
    if (auto* b = Close_Btn.get()) b->interactable = true;
    if (auto* b = spinButton.get()) b->interactable = true;
    if (auto* m = marker()) m->setActive(true);
    startCountdown(spinCooldownHours * 3600.0);
    if (auto* t = timer()) t->setActive(true);
    AudioManager_New::coin();
    if (auto* p = Video_Not_Available_Panel.get()) p->setActive(true);
    if (auto* t = Video_Tex.get()) t->text = fmt::format("Congratulations! You have achieved {} coin.", amount);
    co_await engine::wait(1.3);
    if (auto* p = Video_Not_Available_Panel.get()) p->setActive(false);
}

void SpinWheelListener::startCountdown(double seconds) {
    // One countdown at a time: a new one (after an advert spin) replaces the running one.
    stopRoutine("Countdown");
    startRoutine(countdown(seconds), "Countdown");
}

// Shows the time left, then takes off one second per wait. From 2.5 the timer shows 00:00:02,
// 00:00:01 and 00:00:00, and the loop ends at -0.5. A start value of zero or less skips the loop.
engine::Routine SpinWheelListener::countdown(double seconds) {
    while (seconds > 0.0) {
        // Tested on each tick, so a clock set back while the panel is open also restarts the shown
        // time at the full cooldown, in step with the stored spin time just moved to now.
        if (restartIfClockWentBack()) seconds = spinCooldownHours * 3600.0;
        if (auto* t = timerText.get()) t->text = countdownText(seconds);
        co_await engine::wait(1.0);
        seconds -= 1.0;
    }
    setWaiting(false);
    // The wait is over: the next spin is free again without closing and reopening the panel.
    CheckSpinAvailability();
}

// Uses the same panel and text as the prize message, so whichever routine writes last sets the
// words.
engine::Routine SpinWheelListener::noVideoMessage() {
    if (auto* p = Video_Not_Available_Panel.get()) p->setActive(true);
    if (auto* t = Video_Tex.get()) t->text = kNoVideoText;
    co_await engine::wait(1.3);
    if (auto* p = Video_Not_Available_Panel.get()) p->setActive(false);
}

namespace {
// The strings are the registered names; renaming a C++ member does not change them. SpinEnd is not
// registered as an operation, since it needs the wheel's piece.
const engine::Registration<SpinWheelListener> reg("SpinWheelListener", [](auto& t) {
    t.field("spinWheel", &SpinWheelListener::spinWheel)
        .field("spinButton", &SpinWheelListener::spinButton)
        .field("Close_Btn", &SpinWheelListener::Close_Btn)
        .field("timerText", &SpinWheelListener::timerText)
        .field("spinCooldownHours", &SpinWheelListener::spinCooldownHours)
        .field("Video_Not_Available_Panel", &SpinWheelListener::Video_Not_Available_Panel)
        .field("Video_Tex", &SpinWheelListener::Video_Tex)
        .field("isFreeSpin", &SpinWheelListener::isFreeSpin)
        .op("CheckSpinAvailability", &SpinWheelListener::CheckSpinAvailability)
        .op("Spin", &SpinWheelListener::Spin)
        .op("SpinStart", &SpinWheelListener::SpinStart);
});
}  // namespace

}  // namespace game
