// The SDK's initialisation report arrives on a worker thread while the game's frame goes on.
// Built and run under ThreadSanitizer by `make test`.

#include <atomic>
#include <thread>

#include "tests/game/ads/AdsFixture.h"

namespace {
using services::AdKind;

class AdsInitThreadTest : public ads_testing::AdsFixture {};

TEST_F(AdsInitThreadTest, TheReportRunsOnAWorkerThread) {
    services::TestAdSdk sdk;
    std::atomic<bool> onWorker{false};
    const auto mainThread = std::this_thread::get_id();
    sdk.initialize([&] { onWorker = std::this_thread::get_id() != mainThread; });
    sdk.waitForInitReport();
    EXPECT_TRUE(sdk.initialized());
    EXPECT_TRUE(onWorker);
}

// While the report runs, the main thread keeps asking for adverts and creating and destroying
// objects; the report touches only what it may, so the sanitizer sees no race.
TEST_F(AdsInitThreadTest, RequestsAndFramesDuringTheReportDoNotRace) {
    adDef.fullScreenLength = 0.5;
    start({{"ADS_ANDROID", R"({"InterstitialAd":true,"BannerAd":true,"AppopenAd":true})"}});
    addAdsObject({.lowEnd = true, .showAppOpen = true, .showBanner = true, .testMode = false});
    for (int round = 0; round < 20; ++round) {
        wrapper->InitializeADS();
        for (int i = 0; i < 50; ++i) {
            wrapper->ShowInterstitial();
            wrapper->ShowBanner(services::ScreenAnchor::Bottom, services::kStandardBanner);
            // New objects grow the handle table; a copy of the handler leaves at the end of the frame.
            world->createObject("scratch");
            world->createObject("copy")->addComponent<game::RemoteConfigHandler>();
            world->step(1.0 / 60);
        }
    }
    ads->waitForInitReport();
    EXPECT_TRUE(wrapper->adsInitialized);
    EXPECT_FALSE(wrapper->isLowEndDevice);
    EXPECT_EQ(wrapper->interstitialCount(), 1000);
    // After the switch every event came on the main thread: the start-up app-open advert showed,
    // closed, and its banner followed.
    EXPECT_TRUE(engine::Log::contains("ads: app-open advert shown"));
    EXPECT_TRUE(placed(AdKind::Banner));
}

TEST_F(AdsInitThreadTest, DestroyingTheFacadeWaitsForAReportInFlight) {
    start();
    auto* o = addAdsObject({.showAppOpen = true});
    for (int i = 0; i < 50; ++i) {
        wrapper->InitializeADS();
        if (i == 49) world->destroyNow(o);
    }
    EXPECT_FALSE(game::AD_Wrapper::instance);
    frames(2);
}

}  // namespace
