#include "game/ads/AD_Wrapper.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AtomicBoolField.h"
#include "game/ads/RemoteConfigHandler.h"
#include "game/progress/PrefKeys.h"
#include "services/ads/AdNetworkController.h"

namespace game {

namespace {
// Looked up at each use and may be null, so callers test it and do nothing without a controller.
services::AdNetworkController* controller() { return services::AdNetworkController::current(); }

// The remote switches of the current handler; all off when there is none, so nothing passes.
const RemoteConfigHandler* remote() { return RemoteConfigHandler::Instance.get(); }

bool reachable() { return engine::Platform::internetReachable(); }
}  // namespace

void AD_Wrapper::onCreate() {
    if (instance) {
        // A copy brought in by entering a scene again: the registered facade keeps its count and
        // its start-up, and this one leaves.
        world().destroy(&object());
        return;
    }
    registered_ = true;
    instance = this;
    startRoutine(startWhenAllowed(), "InitializeADS");
}

engine::Routine AD_Wrapper::startWhenAllowed() {
    co_await engine::wait(2.0);
    // Consent rules: nothing is asked of the SDK before the player has answered both prompts, and
    // no advert covers them.
    if (!consentFinished()) {
        engine::Log::info("ads: adverts start once the privacy policy and the advert consent are answered");
        co_await engine::waitUntil([this] { return consentFinished(); });
    }
    // The start-up advert is decided with the switches of the first fetch (or the cache, should
    // it fail), not the scene's.
    if (!remoteSettingsKnown()) {
        engine::Log::info("ads: adverts start once the remote settings have been fetched");
        co_await engine::waitUntil([] { return remoteSettingsKnown(); });
    }
    InitializeADS();
}

bool AD_Wrapper::consentFinished() const {
    const auto* c = consent.get();
    return !c || c->finished();
}

bool AD_Wrapper::remoteSettingsKnown() {
    const auto* r = remote();
    return !r || !r->awaitingFirstFetch();
}

bool AD_Wrapper::startupAppOpenWanted() const {
    const auto* r = remote();
    return showAppOpen && !(r && r->RemoveAds);
}

void AD_Wrapper::onDestroy() {
    // A duplicate leaves here, so its destruction neither waits for the report nor clears the
    // registered instance.
    if (!registered_) return;
    // Never let the initialisation report outlive this component.
    if (auto* ads = controller()) ads->waitForInitReport();
    if (instance.get() == this) instance.reset();
}

void AD_Wrapper::InitializeADS() {
    auto* ads = controller();
    if (!ads) return;
    ads->waitForInitReport();  // a report of an earlier start may still read these
    reportController_ = ads;
    reportRemote_ = &RemoteConfigHandler::sharedInstance();
    ads->initialize([this] { OnAdsInitialized(); });
}

void AD_Wrapper::OnAdsInitialized() {
    // On the SDK's thread: flags, the SDK setting, the remote switches and load requests only,
    // through what InitializeADS handed over (this thread has no session to look them up in).
    adsInitialized = true;
    SetDeviceSettings();
    auto* ads = reportController_ ? reportController_ : controller();
    if (!ads) return;
    ads->setEventsOnMainThread();
    const auto& remote = reportRemote_ ? *reportRemote_ : RemoteConfigHandler::sharedInstance();
    if (showAppOpen && !RemoteConfigHandler::remoteRemoveAdsFromAnyThread(remote)) {
        engine::Handle<AD_Wrapper> self(this);
        // Both callbacks run on the main thread, where handles may be read. The switches may have
        // changed while the advert loaded (a fetch arrived): asked again before it shows.
        ads->loadAppOpen(
            [self] {
                if (auto* w = self.get()) w->OnAppopenClosed();
            },
            [self] {
                const auto* w = self.get();
                return w && w->startupAppOpenWanted();
            });
    }
    ads->loadInterstitial();
    ads->loadRewarded();
}

// Classes every device as not low-end, replacing a value loaded from the scene once initialization
// reports.
void AD_Wrapper::SetDeviceSettings() { isLowEndDevice = false; }

// The start-up banner waits for the app-open advert to close, so the two do not overlap.
void AD_Wrapper::OnAppopenClosed() {
    if (showBanner) ShowBanner(services::ScreenAnchor::Top, services::kStandardBanner);
}

void AD_Wrapper::ShowBanner(services::ScreenAnchor position, services::AdSize size) {
    const auto* r = remote();
    if (!reachable() || !r || !r->BannerAd) return;
    // The stored setting is checked apart from the remote switches: a value of 1 stops banners
    // whatever the remote configuration says.
    if (engine::Prefs::getInt(keys::RemoveAds, 0) == 1) return;
    if (isLowEndDevice) return;
    if (auto* ads = controller()) ads->showBanner(position, size);
}

void AD_Wrapper::HideBanner() {
    if (auto* ads = controller()) ads->destroyBanner();
}

void AD_Wrapper::ShowInterstitial() {
    const auto* r = remote();
    if (!reachable() || !r || !r->InterstitialAd || r->RemoveAds) return;
    // Counts requests that passed the checks above, whether or not an advert follows, because the
    // low-end path picks by this number.
    interstitialCallCount += 1;
    engine::Log::debug("Interstitial Call Count: " + std::to_string(interstitialCallCount));
    if (!isLowEndDevice) {
        if (auto* ads = controller()) ads->showInterstitial();
        return;
    }
    Interstitial_LowEnd();
}

// Lets every third counted request through: 1 and 2 are skipped, 3 shows, 4 and 5 are skipped, 6
// shows. The caller must have raised the count first.
void AD_Wrapper::Interstitial_LowEnd() {
    if (interstitialCallCount % 3 == 0) {
        if (auto* ads = controller()) ads->showInterstitial();
    } else {
        engine::Log::debug("Skipped Interstitial");
    }
}

void AD_Wrapper::ShowAppOpen() {
    const auto* r = remote();
    if (!reachable() || !r || !r->AppOpenAd || r->RemoveAds || isLowEndDevice) return;
    if (auto* ads = controller()) ads->showAppOpen();
}

void AD_Wrapper::ShowRewarded(std::function<void()> actionOnCompleted) {
    // Wrapped first, on every call: the controller's callback does nothing but run the action once.
    auto onReward = [action = std::move(actionOnCompleted)]() mutable {
        // The exchange empties the stored action before running it, so a repeated or nested reward
        // callback finds nothing to run. An empty action is skipped too.
        if (auto run = std::exchange(action, {})) run();
    };
    const auto* r = remote();
    // When refused here, the wrapped action is discarded without running, so the caller gets no
    // reward and no notice.
    if (!reachable() || !r || !r->RewardedAd || r->RemoveAds) return;
    if (auto* ads = controller()) ads->showRewarded(std::move(onReward));
}

void AD_Wrapper::ShowRewardedInterstitial(std::function<void()> actionOnCompleted) {
    // The same run-once wrapper as in ShowRewarded, with its own remote switch below.
    auto onReward = [action = std::move(actionOnCompleted)]() mutable {
        if (auto run = std::exchange(action, {})) run();
    };
    const auto* r = remote();
    if (!reachable() || !r || !r->RewardedInterstitialAd) return;
    if (auto* ads = controller()) ads->showRewardedInterstitial(std::move(onReward));
}

void AD_Wrapper::ShowMREC(services::ScreenAnchor position) {
    const auto* r = remote();
    if (!reachable() || !r || !r->MRECAd) return;
    if (auto* ads = controller()) ads->showMrec(position);
}

void AD_Wrapper::HideMREC() {
    if (auto* ads = controller()) ads->destroyMrec();
}

void AD_Wrapper::ShowStatus(const std::string& status) {
    // Status text appears only in test mode and needs a label that still exists.
    if (!isTestMode) return;
    if (auto* t = statusText.get()) t->text = status;
}

// Text form of ShowBanner for scene bindings: an unknown name logs a warning and leaves the
// current banner as it is.
void AD_Wrapper::ShowBannerAt(const std::string& position) {
    const auto anchor = services::anchorFromName(position);
    if (!anchor) {
        engine::Log::warn("AD_Wrapper: no screen anchor named '" + position + "'");
        return;
    }
    ShowBanner(*anchor, services::kStandardBanner);
}

void AD_Wrapper::ShowMRECAt(const std::string& position) {
    const auto anchor = services::anchorFromName(position);
    if (!anchor) {
        engine::Log::warn("AD_Wrapper: no screen anchor named '" + position + "'");
        return;
    }
    ShowMREC(*anchor);
}

namespace {
const engine::Registration<AD_Wrapper> reg("AD_Wrapper", [](auto& t) {
    t.field("adsInitialized", &AD_Wrapper::adsInitialized)
        .field("isLowEndDevice", &AD_Wrapper::isLowEndDevice)
        .field("showAppOpen", &AD_Wrapper::showAppOpen)
        .field("showBanner", &AD_Wrapper::showBanner)
        .field("isTestMode", &AD_Wrapper::isTestMode)
        .field("statusText", &AD_Wrapper::statusText)
        .field("setSamsungLowEnd", &AD_Wrapper::setSamsungLowEnd)
        .field("consent", &AD_Wrapper::consent)
        .op("InitializeADS", &AD_Wrapper::InitializeADS)
        .op("SetDeviceSettings", &AD_Wrapper::SetDeviceSettings)
        .op("OnAppopenClosed", &AD_Wrapper::OnAppopenClosed)
        .op("HideBanner", &AD_Wrapper::HideBanner)
        .op("ShowInterstitial", &AD_Wrapper::ShowInterstitial)
        .op("ShowAppOpen", &AD_Wrapper::ShowAppOpen)
        .op("HideMREC", &AD_Wrapper::HideMREC)
        .op("ShowStatus", &AD_Wrapper::ShowStatus)
        .op("ShowBanner", &AD_Wrapper::ShowBannerAt)
        .op("ShowMREC", &AD_Wrapper::ShowMRECAt);
});
}  // namespace

}  // namespace game
