#pragma once
// The daily bonus chest: it opens once per waiting period, pays 100 coins, a health pack and a
// grenade, and counts down the time left under it. The last opening is kept as local ticks under
// "LastChestOpen", so the wait survives restarts. What it paid is said in a pop-up (`message`).

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuMessage.h"

namespace game {

class DailyReward : public engine::Component {
public:
    float MsToWait = 5000.f;  // milliseconds
    engine::Handle<engine::Text> ChestTimer;
    engine::Handle<engine::Button> ChestButton;  // the own object's button, taken at start
    uint64_t lastchestopen = 0;                  // local ticks of the last opening
    engine::Handle<MenuMessage> message;         // the pop-up that says what the chest paid

    static constexpr int kCoins = 100, kHealthPacks = 1, kGrenades = 1;

    void onStart() override;
    void onFrame() override;

    bool isChestReady();
    void ChestClick();

    // The countdown as shown: hours and minutes truncated, seconds rounded ("1h 02m 05s").
    static std::string countdownText(float secondsLeft);

private:
    float secondsLeft() const;
};

}  // namespace game
