#pragma once
// The ad network controller: loads and shows the SDK's adverts for the game's ad facade. Requests
// may come from any thread (the SDK's initialisation report arrives on a worker); each is queued
// and carried out on the main thread at the next update. While a full-screen advert shows, the
// game's time scale and audio are paused, and come back as they were when it closes. The
// network's frequency cap (FrequencyCap) refuses interstitial and app-open adverts shown too often
// or too early, as a real network does: the answer is that of an advert not loaded.

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "services/ads/AdTypes.h"
#include "services/ads/FrequencyCap.h"
#include "services/ads/TestAdSdk.h"

namespace services {

class AdNetworkController {
public:
    static constexpr double kAppOpenLifetime = 4 * 3600.0;  // seconds a loaded app-open advert may wait

    explicit AdNetworkController(TestAdDef def = {});
    ~AdNetworkController();
    AdNetworkController(const AdNetworkController&) = delete;
    AdNetworkController& operator=(const AdNetworkController&) = delete;

    // The controller the game of the current session uses (installed by the app; may be null).
    static AdNetworkController* current();
    static void use(AdNetworkController* controller);

    // Starts the SDK; `onInitialized` runs once, on the SDK's worker thread.
    void initialize(std::function<void()> onInitialized);
    // From here on the SDK raises reward, close and failure events on the main thread.
    void setEventsOnMainThread();

    // Any thread: queued to the main thread.
    void loadInterstitial() {
        post([this] { load(AdKind::Interstitial); });
    }
    void loadRewarded() {
        post([this] { load(AdKind::Rewarded); });
    }
    void loadRewardedInterstitial() {
        post([this] { load(AdKind::RewardedInterstitial); });
    }
    // Loads an app-open advert and shows it as soon as it has loaded; `onClosed` runs when it is
    // closed or fails to show (not when it fails to load). `stillWanted`, when given, is asked on
    // the main thread just before it shows: false leaves it loaded, unshown, and `onClosed` unrun.
    void loadAppOpen(std::function<void()> onClosed, std::function<bool()> stillWanted = {});
    void showInterstitial() {
        post([this] { showFullScreen(AdKind::Interstitial, {}); });
    }
    // `onReward` runs once, on the main thread, only when the reward is earned.
    void showRewarded(std::function<void()> onReward);
    void showRewardedInterstitial(std::function<void()> onReward);
    void showAppOpen() {
        post([this] { showLoadedAppOpen(); });
    }
    void showBanner(ScreenAnchor anchor, AdSize size);
    void destroyBanner() {
        post([this] { sdk_.discard(AdKind::Banner); });
    }
    void showMrec(ScreenAnchor anchor);
    void destroyMrec() {
        post([this] { sdk_.discard(AdKind::Mrec); });
    }

    // Main thread.
    bool isRewardedReady() const { return sdk_.isLoaded(AdKind::Rewarded) && !sdk_.showing(); }
    void update(double now);  // unscaled seconds
    void waitForInitReport() { sdk_.waitForInitReport(); }
    void closeFullScreen() { sdk_.close(); }  // the advert's close button
    const std::optional<ShowingAd>& showing() const { return sdk_.showing(); }
    std::vector<PlacedAd> placed() const { return sdk_.placed(); }
    TestAdSdk& sdk() { return sdk_; }

    // Main thread. The cap is on with its defaults until set; the game sets it from the remote
    // configuration and reports the player's time in levels.
    void setFrequencyCap(const FrequencyCapDef& def) { cap_.configure(def); }
    const FrequencyCap& frequencyCap() const { return cap_; }
    void addPlayTime(double seconds) { cap_.addPlayTime(seconds); }
    // Full-screen adverts (of every kind) that went on screen, and requests the cap refused.
    int fullScreenShown() const { return fullScreenShown_; }
    int cappedRequests() const { return cappedRequests_; }

private:
    void post(std::function<void()> request);
    void load(AdKind kind);
    void showFullScreen(AdKind kind, std::function<void()> onReward);
    void showLoadedAppOpen();
    bool refusedByCap(AdKind kind);  // logs the refusal
    void onEvent(const AdEvent& e);
    void pauseGame();
    void resumeGame();
    void holdPause();

    TestAdSdk sdk_;
    double now_ = 0.0;
    std::mutex mutex_;  // guards requests_
    std::vector<std::function<void()>> requests_;
    std::array<bool, kAdKindCount> wanted_{};  // loads asked for before the SDK was ready
    bool announcedReady_ = false;
    std::function<void()> onReward_;
    std::function<void()> appOpenClosed_;
    std::function<bool()> appOpenWanted_;
    bool appOpenShowOnLoad_ = false;
    bool appOpenFromStartup_ = false;  // the advert on screen came from loadAppOpen
    double appOpenLoadedAt_ = 0.0;
    bool paused_ = false;
    float savedTimeScale_ = 1.f;
    bool savedAudioPause_ = false;
    FrequencyCap cap_;
    int fullScreenShown_ = 0;
    int cappedRequests_ = 0;
};

}  // namespace services
