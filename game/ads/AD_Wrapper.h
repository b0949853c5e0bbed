#pragma once
// The one place through which the game asks for adverts. For every request it decides whether an
// advert of that kind may be shown now (reachability, the remote switches, removed ads, low-end
// devices) and hands the ones that pass to the ad network controller. It starts the advertising
// stack once: 2 seconds after it is created, and not before the player has answered the privacy
// prompt and the advert consent, nor before the first remote settings have arrived.

#include <atomic>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SessionInstance.h"
#include "engine/ui/Text.h"
#include "game/ads/RemoteConfigHandler.h"
#include "services/ads/AdTypes.h"
#include "services/consent/AdConsent.h"

namespace services {
class AdNetworkController;
}

namespace game {

class AD_Wrapper : public engine::Component {
public:
    static constexpr engine::SessionInstance<AD_Wrapper> instance{};
    // Written by the SDK's initialisation report, which arrives on a worker thread.
    std::atomic<bool> adsInitialized{false};
    std::atomic<bool> isLowEndDevice{false};
    std::atomic<bool> showAppOpen{true};
    bool showBanner = true;
    bool isTestMode = false;
    engine::Handle<engine::Text> statusText;
    bool setSamsungLowEnd = false;  // read by nothing: devices are classed by SetDeviceSettings
    // The consent step that must be finished before the start; empty: none to wait for.
    engine::Handle<services::AdConsent> consent;

    void onCreate() override;
    void onDestroy() override;

    void InitializeADS();
    void OnAdsInitialized();  // may run on the SDK's worker thread (after InitializeADS)
    void SetDeviceSettings();
    void OnAppopenClosed();
    void ShowBanner(services::ScreenAnchor position, services::AdSize size);
    void HideBanner();
    void ShowInterstitial();
    void Interstitial_LowEnd();
    void ShowAppOpen();
    void ShowRewarded(std::function<void()> actionOnCompleted);
    void ShowRewardedInterstitial(std::function<void()> actionOnCompleted);
    void ShowMREC(services::ScreenAnchor position);
    void HideMREC();
    void ShowStatus(const std::string& status);

    int interstitialCount() const { return interstitialCallCount; }
    // Whether the start-up app-open advert may still be shown (asked again once it has loaded).
    bool startupAppOpenWanted() const;

    // Scene bindings name anchors as text ("top", "bottom_left", ...); the size is the standard banner.
    void ShowBannerAt(const std::string& position);
    void ShowMRECAt(const std::string& position);

private:
    engine::Routine startWhenAllowed();
    bool consentFinished() const;
    static bool remoteSettingsKnown();

    int interstitialCallCount = 0;
    bool registered_ = false;
    // What the initialisation report needs of this session, taken on the main thread by
    // InitializeADS: the report's thread runs no session of its own.
    services::AdNetworkController* reportController_ = nullptr;
    const RemoteConfigHandler::SharedInstance* reportRemote_ = nullptr;
};

}  // namespace game
