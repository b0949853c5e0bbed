/*
 * Runs a timed chest whose button doubles as its state: a disabled button means waiting, and only
 * then does the frame update count down. Start reads the stored opening time and disables the
 * button if the wait is not over; the frame update enables it again once it is. A click stores the
 * new opening time, disables the button and pays through DeductionMoney.
 */
#include "game/menus/DailyReward.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "game/menus/DeductionMoney.h"
#include "game/menus/MainMenuUI.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {
uint64_t nowTicks() { return engine::Clock::ticks(engine::Clock::now()); }

// Absent reads as tick 0 (ready); anything but plain digits is logged and treated the same, so a
// damaged value never locks the chest for good.
uint64_t storedOpening() {
    if (!engine::Prefs::hasKey(keys::LastChestOpen)) return 0;
    const std::string text = engine::Prefs::getString(keys::LastChestOpen, "");
    uint64_t ticks = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // from_chars stops at the first non-digit without an error, so the end is compared too: "12x"
    // parses as 12 but is refused.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        engine::Log::warn(
            fmt::format("DailyReward: \"{}\" holds \"{}\", not a tick count; the chest counts as never opened",
                        keys::LastChestOpen, text));
        return 0;
    }
    return ticks;
}
}  // namespace

void DailyReward::onStart() {
    ChestButton = getComponent<engine::Button>();
    lastchestopen = storedOpening();
    if (!isChestReady())
        if (auto* b = ChestButton.get()) b->interactable = false;
}

void DailyReward::onFrame() {
    auto* button = ChestButton.get();
    if (!button || button->interactable) return;
    if (isChestReady()) {
        button->interactable = true;
        return;
    }
    if (auto* t = ChestTimer.get()) t->text = countdownText(secondsLeft());
}

float DailyReward::secondsLeft() const {
    // There are 10000 ticks to a millisecond: 20,000,000 ticks are 2000 ms, which leaves 3 seconds
    // of a 5000 ms wait.
    const uint64_t elapsedMs = (nowTicks() - lastchestopen) / 10000;  // wraps when the clock went back
    return (MsToWait - static_cast<float>(elapsedMs)) / 1000.f;
}

// Also writes the label when the wait is over. At exactly 0 seconds left the chest still waits.
bool DailyReward::isChestReady() {
    if (secondsLeft() >= 0.f) return false;
    if (auto* t = ChestTimer.get()) t->text = "Ready!";
    return true;
}

std::string DailyReward::countdownText(float s) {
    // For 3725 seconds this gives 1 hour, a rest of 125, then 2 minutes and 5 seconds.
    const int hours = static_cast<int>(s) / 3600;
    const float rest = s - static_cast<float>(hours) * 3600.f;
    const int minutes = static_cast<int>(rest) / 60;
    const int seconds = static_cast<int>(std::lround(std::fmod(rest, 60.f)));
    return fmt::format("{}h {:02}m {:02}s", hours, minutes, seconds);
}

void DailyReward::ChestClick() {
    // The field and the stored text take the same value, so the countdown agrees before and after
    // a restart.
    lastchestopen = nowTicks();
    engine::Prefs::setString(keys::LastChestOpen, std::to_string(lastchestopen));
    // This is also what makes onFrame resume the countdown.
    if (auto* b = ChestButton.get()) b->interactable = false;
    auto* money = DeductionMoney::instance.get();
    if (money) {
        money->GiveCoin(kCoins);
        money->TransferHealth(kHealthPacks);
        money->GiveGrenade(kGrenades);
    } else {
        engine::Log::warn("DailyReward: no DeductionMoney in the scene; the chest paid nothing");
    }
    if (auto* menu = MainMenuUI::instance.get()) menu->BacktoMainMenuPan();
    // Shown only if a DeductionMoney was there to pay, so the message never announces a reward
    // that was not granted.
    if (auto* m = message.get(); m && money)
        m->Show(fmt::format("You got {} coins, {} health pack and {} grenade!", kCoins, kHealthPacks, kGrenades));
}

namespace {
const engine::Registration<DailyReward> reg("DailyReward", [](auto& t) {
    t.field("MsToWait", &DailyReward::MsToWait)
        .field("ChestTimer", &DailyReward::ChestTimer)
        .field("ChestButton", &DailyReward::ChestButton)
        .field("message", &DailyReward::message)
        .op("isChestReady", &DailyReward::isChestReady)
        .op("ChestClick", &DailyReward::ChestClick);
});
}  // namespace

}  // namespace game
