#pragma once
// The one place through which the game asks for adverts. For every request it decides whether an
// advert of that kind may be shown now (reachability, the remote switches, removed ads, low-end
// devices) and hands the ones that pass to the ad network controller. It starts the advertising
// stack 2 seconds after it is created.

#include <atomic>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "services/ads/AdTypes.h"

namespace game {

class AD_Wrapper : public engine::Component {
public:
    static inline engine::Handle<AD_Wrapper> instance;
    // Written by the SDK's initialisation report, which arrives on a worker thread.
    std::atomic<bool> adsInitialized{false};
    std::atomic<bool> isLowEndDevice{false};
    std::atomic<bool> showAppOpen{true};
    bool showBanner = true;
    bool isTestMode = false;
    engine::Handle<engine::Text> statusText;
    bool setSamsungLowEnd = false;  // read by nothing: devices are classed by SetDeviceSettings

    void onCreate() override;
    void onDestroy() override;

    void InitializeADS();
    void OnAdsInitialized();  // may run on the SDK's worker thread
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

    // Scene bindings name anchors as text ("top", "bottom_left", ...); the size is the standard banner.
    void ShowBannerAt(const std::string& position);
    void ShowMRECAt(const std::string& position);

private:
    int interstitialCallCount = 0;
    bool registered_ = false;
};

}  // namespace game
