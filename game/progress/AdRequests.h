#pragma once
// How level and menu code asks for adverts. The advert facade fills these in when it exists in a
// run; with none, a request simply shows nothing.

#include <functional>

namespace game {

class AdRequests {
public:
    static inline std::function<void()> interstitial;
    static inline std::function<void(std::function<void()>)> rewarded;
    static inline std::function<bool()> rewardedReady;

    static void showInterstitial() {
        if (interstitial) interstitial();
    }
    // Whether a rewarded advert is loaded and could be shown now.
    static bool rewardedLoaded() { return rewardedReady && rewardedReady(); }
    // `onEarned` runs once, only when the reward was earned.
    static void showRewarded(std::function<void()> onEarned) {
        if (rewarded) rewarded(std::move(onEarned));
    }
};

}  // namespace game
