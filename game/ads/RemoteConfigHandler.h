#pragma once
// The remote switches that decide which kinds of advert may be shown, filled from the key
// "ADS_ANDROID" of the remote configuration when a fetch completes.

#include <atomic>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "services/remoteconfig/RemoteConfig.h"

namespace game {

class RemoteConfigHandler : public engine::Component {
public:
    // The parsed "ADS_ANDROID" value; members are matched by these exact names.
    struct AdSettings {
        bool RemoveAds = false;
        bool BannerAd = false;
        bool InterstitialAd = false;
        bool RewardedAd = false;
        bool RewardedInterstitialAd = false;
        bool MrecAd = false;
        bool AppopenAd = false;
        // nullopt when the text is not a JSON object (or nests deeper than any loader reads) or a
        // member is not a boolean.
        static std::optional<AdSettings> parse(const std::string& json, std::string& error);
        // Why a remote document's "ADS_ANDROID" cannot be read into the record, or empty when it
        // can or is absent. The remote configuration neither takes nor caches such a document.
        static std::string checkDocument(const nlohmann::json& document);
    };
    // Sent with the fetch: the game has no attributes of its own.
    struct userAttribute {};
    struct appAttribute {};

    static constexpr engine::SessionInstance<RemoteConfigHandler> Instance{};
    // The switches are atomic because the ad SDK's initialisation report, on a worker thread,
    // reads RemoveAds; main-thread code uses them as plain bools.
    std::atomic<bool> BannerAd{false};
    std::atomic<bool> InterstitialAd{false};
    std::atomic<bool> RewardedAd{false};
    std::atomic<bool> RewardedInterstitialAd{false};
    std::atomic<bool> AppOpenAd{false};
    std::atomic<bool> MRECAd{false};
    std::atomic<bool> RemoveAds{false};
    bool isTestMode = false;
    bool isInitialized = false;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    void InitilizeAndFetch();
    void FetchConfiguration();
    void ApplyConfig(const services::FetchResponse& response);
    bool LoadKeyValue(bool defaultVal, const std::string& keyName) const;

    bool CanShowBannerAd() const { return BannerAd; }
    bool CanShowInterstitialAd() const { return InterstitialAd; }
    bool CanShowRewardedAd() const { return RewardedAd; }
    bool CanShowRewardedInterstitialAd() const { return RewardedInterstitialAd; }
    bool CanShowMRECAd() const { return MRECAd; }
    bool CanShowAppOpenAd() const { return AppOpenAd; }

    // The registered instance of the current session, for other threads: read on the main thread,
    // the cell is handed to them; it lives as long as the session.
    using SharedInstance = std::atomic<RemoteConfigHandler*>;
    static const SharedInstance& sharedInstance() { return shared(); }
    // The remote RemoveAds of the instance in `shared`, readable from any thread (false with none).
    static bool remoteRemoveAdsFromAnyThread(const SharedInstance& shared);
    // The first fetch was asked for and has not completed yet: the switches may still change.
    bool awaitingFirstFetch() const { return fetchAsked_ && !fetchCompleted_; }

private:
    bool fetchAsked_ = false;
    bool fetchCompleted_ = false;  // a completion arrived, whether its value could be applied or not
    static SharedInstance& shared();
    int subscription_ = 0;
    bool registered_ = false;
};

}  // namespace game
