/*
 * Collects advert requests from any thread and runs them in update, which then advances the SDK
 * and holds the game still while a full-screen advert is up. Requests to show one pass the checks
 * in showFullScreen or showLoadedAppOpen before reaching the SDK. The SDK answers through onEvent,
 * which pauses and resumes the game, pays the reward and loads the next advert. onReward_ belongs
 * to the advert on screen and is emptied once paid or when that advert ends. Nothing queued
 * happens until update is called.
 */
#include "services/ads/AdNetworkController.h"

#include <utility>

#include <fmt/format.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Session.h"
#include "engine/core/Time.h"

namespace services {

namespace {
struct Installed {
    AdNetworkController* controller = nullptr;
};
// Returns a reference into the session's slot, so that use and the destructor can assign through
// it.
AdNetworkController*& installed() { return engine::Session::current().slot<Installed>().controller; }
}  // namespace

AdNetworkController* AdNetworkController::current() { return installed(); }
void AdNetworkController::use(AdNetworkController* controller) { installed() = controller; }

AdNetworkController::AdNetworkController(TestAdDef def) : sdk_(def) {
    // The listener captures this, so the controller must stay at one address; the header deletes
    // copying.
    sdk_.setListener([this](const AdEvent& e) { onEvent(e); });
}

AdNetworkController::~AdNetworkController() {
    // The initialisation report arrives on a worker thread, so it is waited for before members go
    // away. Resuming next keeps a controller destroyed during an advert from leaving the time
    // scale at 0.
    sdk_.waitForInitReport();
    if (paused_) resumeGame();
    // Another controller may have been installed since; only its own entry is cleared.
    if (installed() == this) installed() = nullptr;
}

void AdNetworkController::initialize(std::function<void()> onInitialized) { sdk_.initialize(std::move(onInitialized)); }

void AdNetworkController::setEventsOnMainThread() { sdk_.setEventsOnMainThread(true); }

void AdNetworkController::post(std::function<void()> request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

void AdNetworkController::loadAppOpen(std::function<void()> onClosed, std::function<bool()> stillWanted) {
    post([this, onClosed = std::move(onClosed), stillWanted = std::move(stillWanted)]() mutable {
        appOpenClosed_ = std::move(onClosed);
        appOpenWanted_ = std::move(stillWanted);
        // Has to be set before showLoadedAppOpen, which reads it to tell the start-up advert from
        // an ordinary request and so skips the cap.
        appOpenShowOnLoad_ = true;
        if (sdk_.isLoaded(AdKind::AppOpen)) showLoadedAppOpen();
        else load(AdKind::AppOpen);
    });
}

void AdNetworkController::showRewarded(std::function<void()> onReward) {
    post([this, onReward = std::move(onReward)]() mutable { showFullScreen(AdKind::Rewarded, std::move(onReward)); });
}

void AdNetworkController::showRewardedInterstitial(std::function<void()> onReward) {
    post([this, onReward = std::move(onReward)]() mutable {
        showFullScreen(AdKind::RewardedInterstitial, std::move(onReward));
    });
}

void AdNetworkController::showBanner(ScreenAnchor anchor, AdSize size) {
    post([this, anchor, size] {
        if (!sdk_.initialized()) {
            engine::Log::info("ads: banner not shown: the SDK is not initialised");
            return;
        }
        // The old banner goes first, so a new call replaces it and can change its anchor or size.
        sdk_.discard(AdKind::Banner);
        sdk_.load(AdKind::Banner, anchor, size);
    });
}

void AdNetworkController::showMrec(ScreenAnchor anchor) {
    post([this, anchor] {
        if (!sdk_.initialized()) {
            engine::Log::info("ads: medium rectangle not shown: the SDK is not initialised");
            return;
        }
        sdk_.discard(AdKind::Mrec);
        sdk_.load(AdKind::Mrec, anchor, kMediumRectangle);
    });
}

bool AdNetworkController::refusedByCap(AdKind kind) {
    const std::string why = cap_.refusal(kind, now_);
    // An empty reason means the cap allows the advert.
    if (why.empty()) return false;
    ++cappedRequests_;
    engine::Log::info(fmt::format("ads: no {} advert for now: the frequency cap allows {}", toString(kind), why));
    return true;
}

void AdNetworkController::load(AdKind kind) {
    if (!sdk_.initialized()) {
        // Before the SDK is ready a load is only marked, so repeated requests for a kind become
        // one load when update sees it initialised.
        wanted_[static_cast<size_t>(kind)] = true;
        return;
    }
    // One advert of a kind at a time: nothing new while one is ready or on its way.
    if (sdk_.isLoaded(kind) || sdk_.isLoading(kind)) return;
    sdk_.load(kind);
}

void AdNetworkController::showFullScreen(AdKind kind, std::function<void()> onReward) {
    if (sdk_.showing()) {
        engine::Log::info(fmt::format("ads: {} advert not shown: another advert is on screen", toString(kind)));
        return;
    }
    if (refusedByCap(kind)) {
        load(kind);  // ready for when the cap allows it
        return;
    }
    if (!sdk_.isLoaded(kind)) {
        engine::Log::info(fmt::format("ads: no {} advert loaded; nothing shown", toString(kind)));
        // The rewarded interstitial is loaded only on request; the others get ready for next time.
        if (kind != AdKind::RewardedInterstitial) load(kind);
        return;
    }
    // Stored only once every check has passed; a refused request drops its callback and leaves
    // that of an advert on screen alone.
    onReward_ = std::move(onReward);
    appOpenFromStartup_ = false;
    sdk_.show(kind);
}

void AdNetworkController::showLoadedAppOpen() {
    if (!sdk_.isLoaded(AdKind::AppOpen)) {
        engine::Log::info("ads: no app-open advert loaded; nothing shown");
        return;
    }
    // The limit is 14400 s: an advert loaded at 100 s still shows at 14500 s but is replaced at
    // 14501 s. For a start-up request appOpenShowOnLoad_ stays set, so the replacement shows
    // itself once loaded.
    if (now_ - appOpenLoadedAt_ > kAppOpenLifetime) {
        engine::Log::info("ads: the loaded app-open advert has expired; nothing shown, loading a new one");
        sdk_.discard(AdKind::AppOpen);
        load(AdKind::AppOpen);
        return;
    }
    if (sdk_.showing()) {
        engine::Log::info("ads: app-open advert not shown: another advert is on screen");
        return;
    }
    // The one start-up advert is the network's to show once it has loaded; a request is capped.
    if (!appOpenShowOnLoad_ && refusedByCap(AdKind::AppOpen)) return;
    if (appOpenShowOnLoad_ && appOpenWanted_ && !appOpenWanted_()) {
        engine::Log::info("ads: app-open advert not shown: the game no longer wants it");
        appOpenShowOnLoad_ = false;
        appOpenClosed_ = {};
        appOpenWanted_ = {};
        return;
    }
    appOpenWanted_ = {};
    onReward_ = {};
    // Copied before the flag is cleared, because the Hidden and DisplayFailed handling uses it to
    // decide whether appOpenClosed_ runs.
    appOpenFromStartup_ = appOpenShowOnLoad_;
    appOpenShowOnLoad_ = false;
    sdk_.show(AdKind::AppOpen);
}

void AdNetworkController::update(double now) {
    now_ = now;
    std::vector<std::function<void()>> requests;
    {
        std::lock_guard lock(mutex_);
        // Swapping the queue out lets the requests run without the lock. A request that posts
        // another would otherwise lock the same mutex twice; the new one waits for the next
        // update.
        requests.swap(requests_);
    }
    // Runs once, ahead of the queued requests, so a load marked earlier is started before a queued
    // request asks for the same kind.
    if (sdk_.initialized() && !announcedReady_) {
        announcedReady_ = true;
        engine::Log::info("ads: test SDK initialised");
        for (size_t i = 0; i < wanted_.size(); ++i) {
            if (!wanted_[i]) continue;
            wanted_[i] = false;
            load(static_cast<AdKind>(i));
        }
    }
    for (auto& r : requests) r();
    sdk_.update(now);
    // Comes after the requests and the SDK's update, so changes they made to the time scale or
    // audio are caught in the same call.
    if (paused_) holdPause();
}

void AdNetworkController::holdPause() {
    // A scene loaded behind the advert may set its own time scale (a level starts at 1); that is
    // the value to come back to, and the advert keeps the game still until it closes.
    if (engine::Time::timeScale() != 0.f) {
        // If a level sets the scale to 1 behind the advert, 1 is saved and the scale returns to 0;
        // resumeGame later restores 1.
        savedTimeScale_ = engine::Time::timeScale();
        engine::Time::setTimeScale(0.f);
    }
    if (!engine::AudioListener::pause()) {
        savedAudioPause_ = false;
        engine::AudioListener::setPause(true);
    }
}

void AdNetworkController::onEvent(const AdEvent& e) {
    using T = AdEvent::Type;
    switch (e.type) {
        case T::Loaded:
            if (e.kind == AdKind::AppOpen) {
                // Noted before showing, since showLoadedAppOpen measures the advert's age from it.
                appOpenLoadedAt_ = now_;
                if (appOpenShowOnLoad_) showLoadedAppOpen();
            }
            break;
        case T::LoadFailed:
            if (e.kind == AdKind::AppOpen) {
                // A start-up advert that never loaded is never shown, and its close callback never runs.
                appOpenShowOnLoad_ = false;
                appOpenClosed_ = {};
                appOpenWanted_ = {};
            }
            break;
        case T::Displayed:
            ++fullScreenShown_;
            // The cap hears of adverts that reached the screen, not of requests or failed
            // displays.
            cap_.shown(e.kind, now_);
            pauseGame();
            break;
        case T::Rewarded:
            // The callback is moved out before it runs, so a second reward event finds nothing to
            // pay.
            if (auto reward = std::exchange(onReward_, {})) reward();
            break;
        case T::DisplayFailed:
        case T::Hidden: {
            // Resumed before the close callback, so that the callback sees the game's own time
            // scale and audio. After a failed display that never paused, this does nothing.
            resumeGame();
            onReward_ = {};  // closing early earns nothing
            const bool startupAppOpen = e.kind == AdKind::AppOpen && appOpenFromStartup_;
            appOpenFromStartup_ = false;
            // Gets the next advert ready; a rewarded interstitial is left out because it is loaded
            // only on request.
            if (e.kind == AdKind::Interstitial || e.kind == AdKind::Rewarded || e.kind == AdKind::AppOpen) load(e.kind);
            if (startupAppOpen) {
                if (auto closed = std::exchange(appOpenClosed_, {})) closed();
            }
            break;
        }
    }
}

void AdNetworkController::pauseGame() {
    // A second pause would save the advert's own 0 as the scale to return to, and the game would
    // stay frozen.
    if (paused_) return;
    paused_ = true;
    savedTimeScale_ = engine::Time::timeScale();
    savedAudioPause_ = engine::AudioListener::pause();
    engine::Time::setTimeScale(0.f);
    engine::AudioListener::setPause(true);
}

void AdNetworkController::resumeGame() {
    if (!paused_) return;
    paused_ = false;
    engine::Time::setTimeScale(savedTimeScale_);
    engine::AudioListener::setPause(savedAudioPause_);
}

}  // namespace services
