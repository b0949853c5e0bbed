#pragma once
// The spin-wheel panel: one free spin per cooldown, further spins for a rewarded advert, the
// prize paid into the coin balance, and a countdown to the next free spin.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/wheel/FortuneWheel.h"

namespace game {

class SpinWheelListener : public engine::Component {
public:
    static constexpr const char* kNoVideoText = "SORRY REWARDED VIDEO IS NOT AVAILABLE. TRY AGAIN LATER";

    engine::Handle<services::FortuneWheel> spinWheel;
    engine::Handle<engine::Button> spinButton;  // its first child marks a spin that needs an advert
    engine::Handle<engine::Button> Close_Btn;
    engine::Handle<engine::Text> timerText;  // its parent is the timer
    int spinCooldownHours = 24;
    engine::Handle<engine::SceneObject> Video_Not_Available_Panel;
    engine::Handle<engine::Text> Video_Tex;
    bool isFreeSpin = true;

    std::function<void()> OnSpinStart;
    std::function<void(const services::WheelPiece&)> OnSpinEnd;

    // Each time the panel is shown.
    void onEnable() override;

    void CheckSpinAvailability();
    void Spin();
    void SpinStart();
    void SpinEnd(const services::WheelPiece& piece);

    // The countdown text of `seconds` left: HH:MM:SS, whole hours not folded into days.
    static std::string countdownText(double seconds);

private:
    void subscribeAndSpin();
    // When the clock is earlier than the stored spin: the stored spin moves to now (true).
    bool restartIfClockWentBack();
    void setWaiting(bool waiting);
    void startCountdown(double seconds);
    engine::Routine countdown(double seconds);
    engine::Routine collectPrize(int amount);
    engine::Routine noVideoMessage();
    engine::SceneObject* marker() const;
    engine::SceneObject* timer() const;
};

}  // namespace game
