// The cost of one advert decision: every check of the banner policy runs (reachability, the remote
// switch, the player's RemoveAds, the device class) and the request is refused at the last, so
// nothing is handed on. A passing interstitial request adds the hand-off to the controller.

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AD_Wrapper.h"
#include "game/ads/RemoteConfigHandler.h"
#include "services/ads/AdNetworkController.h"
#include "services/remoteconfig/RemoteConfig.h"

namespace {

struct AdsBenchWorld {
    explicit AdsBenchWorld(bool liveReachability) {
        engine::Log::setEcho(false);
        engine::Log::setCaptureLimit(1000);  // every counted interstitial writes a line
        engine::Platform::setReachableOverride(liveReachability ? std::nullopt : std::optional<bool>(true));
        services::RemoteConfigDef def;
        def.fixedDocument = nlohmann::json::object();
        config = std::make_unique<services::RemoteConfig>(def);
        services::RemoteConfig::use(config.get());
        ads = std::make_unique<services::AdNetworkController>();
        services::AdNetworkController::use(ads.get());
        auto* o = world.createUnborn("AdsManager");
        handler = o->addComponent<game::RemoteConfigHandler>();
        handler->isTestMode = true;
        handler->BannerAd = true;
        handler->InterstitialAd = true;
        wrapper = o->addComponent<game::AD_Wrapper>();
        world.enter(o);
    }
    ~AdsBenchWorld() { engine::Platform::setReachableOverride(std::nullopt); }
    std::unique_ptr<services::RemoteConfig> config;
    std::unique_ptr<services::AdNetworkController> ads;
    engine::World world;
    game::RemoteConfigHandler* handler = nullptr;
    game::AD_Wrapper* wrapper = nullptr;
};

void decide(benchmark::State& state, bool live) {
    AdsBenchWorld w(live);
    w.wrapper->isLowEndDevice = true;  // refused at the last check
    for (auto _ : state) w.wrapper->ShowBanner(services::ScreenAnchor::Top, services::kStandardBanner);
    if (!w.ads->placed().empty()) state.SkipWithError("a banner was requested");
}
BENCHMARK_CAPTURE(decide, scripted_reachability, false)->Name("ads/decision");
BENCHMARK_CAPTURE(decide, live_reachability, true)->Name("ads/decision_live_reachability");

void interstitialRequest(benchmark::State& state) {
    AdsBenchWorld w(false);
    int n = 0;
    for (auto _ : state) {
        w.wrapper->ShowInterstitial();
        // Hand the queued requests over now and then, as the frame would.
        if (++n % 64 == 0) w.ads->update(0.0);
    }
}
BENCHMARK(interstitialRequest)->Name("ads/interstitial_request");

}  // namespace
