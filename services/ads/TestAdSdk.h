#pragma once
// Our own test-advert SDK, in place of a mobile advertising network. Loads take a set latency and
// succeed by a set fill rate; full-screen adverts stay on screen until closed (by a person in the
// window, by themselves after their length headless). It behaves as a real SDK does where it
// matters to its callers: the initialisation report arrives on a worker thread, and ad events are
// raised on the main thread only once the caller has asked for that.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "services/ads/AdTypes.h"

namespace services {

struct TestAdDef {
    double fill = 1.0;                          // chance that a load succeeds, 0 to 1
    double latency = 1.0;                       // seconds a load takes
    bool closeEarly = false;                    // the simulated viewer closes full-screen adverts early
    std::array<bool, kAdKindCount> failShow{};  // kinds whose show fails
    bool interactive = false;                   // a person closes adverts (window); headless they close themselves
    double closeButtonDelay = 2.0;              // seconds before an interstitial or app-open can be closed
    double fullScreenLength = 5.0;              // seconds an interstitial or app-open stays, headless
    double rewardedLength = 10.0;               // seconds of countdown before the reward is earned
    uint64_t seed = 1;
};

struct AdEvent {
    enum class Type { Loaded, LoadFailed, Displayed, DisplayFailed, Rewarded, Hidden };
    AdKind kind = AdKind::Interstitial;
    Type type = Type::Loaded;
};

// The full-screen advert on screen, for the renderer.
struct ShowingAd {
    AdKind kind = AdKind::Interstitial;
    double elapsed = 0.0;   // seconds on screen
    double length = 0.0;    // rewarded: the countdown; others: how long it stays headless
    bool closable = false;  // the close button is shown
    bool rewardEarned = false;
};

// A banner or medium rectangle on screen.
struct PlacedAd {
    AdKind kind = AdKind::Banner;
    ScreenAnchor anchor = ScreenAnchor::Top;
    AdSize size = kStandardBanner;
};

class TestAdSdk {
public:
    explicit TestAdSdk(TestAdDef def = {});
    ~TestAdSdk();
    TestAdSdk(const TestAdSdk&) = delete;
    TestAdSdk& operator=(const TestAdSdk&) = delete;

    void configure(const TestAdDef& def) { def_ = def; }
    const TestAdDef& def() const { return def_; }

    // Starts the SDK; `onInitialized` runs once, on a worker thread. Callable from the main thread.
    void initialize(std::function<void()> onInitialized);
    // Blocks until a running initialisation report has returned.
    void waitForInitReport();
    bool initialized() const { return initialized_.load(); }

    // Any thread. Until it is on, events are raised on a thread of the SDK's own.
    void setEventsOnMainThread(bool on) { mainThreadEvents_.store(on); }
    bool eventsOnMainThread() const { return mainThreadEvents_.load(); }
    void setListener(std::function<void(const AdEvent&)> listener) { listener_ = std::move(listener); }
    void setUserConsent(bool personalised);

    // Main thread from here on.
    void load(AdKind kind, ScreenAnchor anchor = ScreenAnchor::Top, AdSize size = kStandardBanner);
    bool isLoaded(AdKind kind) const { return slot(kind).state == State::Loaded; }
    bool isLoading(AdKind kind) const { return slot(kind).state == State::Loading; }
    void discard(AdKind kind);  // drops a loaded or loading advert of this kind (and takes it off screen)
    // Shows the loaded full-screen advert; false (nothing happens) when none is loaded or one shows.
    bool show(AdKind kind);
    void close();  // the close button of the full-screen advert
    // Advances loads and the advert on screen to `now` (unscaled seconds) and raises the events.
    void update(double now);

    const std::optional<ShowingAd>& showing() const { return showing_; }
    std::vector<PlacedAd> placed() const;

private:
    enum class State { Empty, Loading, Loaded };
    struct Slot {
        State state = State::Empty;
        double readyAt = 0.0;
        ScreenAnchor anchor = ScreenAnchor::Top;
        AdSize size = kStandardBanner;
        bool onScreen = false;  // banners and medium rectangles
    };
    Slot& slot(AdKind kind) { return slots_[static_cast<size_t>(kind)]; }
    const Slot& slot(AdKind kind) const { return slots_[static_cast<size_t>(kind)]; }
    double roll();
    void hide();
    void raise(AdKind kind, AdEvent::Type type) { pending_.push_back({kind, type}); }
    void deliver();

    TestAdDef def_;
    std::array<Slot, kAdKindCount> slots_{};
    std::optional<ShowingAd> showing_;
    double shownAt_ = 0.0;
    double now_ = 0.0;
    uint64_t rng_;
    std::vector<AdEvent> pending_;
    std::function<void(const AdEvent&)> listener_;

    std::thread initThread_;
    std::atomic<bool> initialized_{false};
    std::atomic<bool> mainThreadEvents_{false};
};

}  // namespace services
