#pragma once
// Easing curves for tweens: pure functions from progress 0..1 to eased progress (0 at 0, 1 at 1;
// back and elastic overshoot in between).

#include <array>

namespace services::tween {

enum class Ease : int {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr std::array<const char*, 31> enumNames(Ease*) {
    return {"Linear",    "InQuad",    "OutQuad",    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
            "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",  "InOutQuint", "InSine",
            "OutSine",   "InOutSine", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
            "InOutCirc", "InBack",    "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
            "InBounce",  "OutBounce", "InOutBounce"};
}

// Eased progress for progress `t`; `t` is clamped to 0..1 first, and the ends are exactly 0 and 1.
float evaluate(Ease ease, float t);

}  // namespace services::tween
