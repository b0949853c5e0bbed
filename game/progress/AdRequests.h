#pragma once
// How level and menu code asks for adverts. The advert facade fills these in when it exists in a
// run; with none, a request simply shows nothing.

#include <functional>

namespace game {

class AdRequests {
public:
    static inline std::function<void()> interstitial;
    static inline std::function<void(std::function<void()>)> rewarded;

    static void showInterstitial() {
        if (interstitial) interstitial();
    }
    // `onEarned` runs once, only when the reward was earned.
    static void showRewarded(std::function<void()> onEarned) {
        if (rewarded) rewarded(std::move(onEarned));
    }
};

}  // namespace game
