// The ad network controller over the test SDK, driven by an explicit clock.

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/ads/AdNetworkController.h"

namespace {
using services::AdKind;
using services::AdNetworkController;

class AdNetworkControllerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setEcho(false); }
    // Started and switched to main-thread events, as the facade leaves it.
    void ready(AdNetworkController& ads) {
        ads.initialize({});
        ads.waitForInitReport();
        ads.setEventsOnMainThread();
        step(ads, 0.0);
    }
    void step(AdNetworkController& ads, double seconds) {
        now_ += seconds;
        ads.update(now_);
    }
    double now_ = 0.0;
};

TEST_F(AdNetworkControllerTest, OneAdvertOfAKindAtATimeAndTheNextAfterItCloses) {
    services::TestAdDef def;
    def.latency = 1.0;
    def.fullScreenLength = 2.0;
    AdNetworkController ads(def);
    ready(ads);
    ads.loadInterstitial();
    step(ads, 0.5);
    ads.loadInterstitial();  // one is on its way: nothing new
    step(ads, 0.6);
    EXPECT_TRUE(ads.sdk().isLoaded(AdKind::Interstitial));
    ads.loadInterstitial();  // one is ready: nothing new
    step(ads, 0.0);
    EXPECT_TRUE(ads.sdk().isLoaded(AdKind::Interstitial));

    ads.showInterstitial();
    step(ads, 0.0);
    ASSERT_TRUE(ads.showing());
    step(ads, 2.0);  // closes itself headless
    EXPECT_FALSE(ads.showing());
    EXPECT_TRUE(ads.sdk().isLoading(AdKind::Interstitial));
    step(ads, 1.0);
    EXPECT_TRUE(ads.sdk().isLoaded(AdKind::Interstitial));
    EXPECT_EQ(engine::Log::count("ads: interstitial advert shown"), 1u);
    EXPECT_EQ(engine::Log::count("ads: interstitial advert closed"), 1u);
}

TEST_F(AdNetworkControllerTest, FillDecidesHowManyLoadsSucceed) {
    services::TestAdDef def;
    def.latency = 0.0;
    def.fill = 0.5;
    AdNetworkController ads(def);
    ready(ads);
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        ads.loadRewarded();
        step(ads, 0.1);
        if (ads.isRewardedReady()) {
            ++filled;
            ads.sdk().discard(AdKind::Rewarded);
        }
    }
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
    EXPECT_EQ(engine::Log::count("ads: no rewarded advert to load (no fill)"), size_t(200 - filled));
}

TEST_F(AdNetworkControllerTest, AFailedShowResumesTheGameAndLoadsTheNext) {
    services::TestAdDef def;
    def.latency = 0.0;
    def.failShow[static_cast<size_t>(AdKind::Rewarded)] = true;
    AdNetworkController ads(def);
    ready(ads);
    ads.loadRewarded();
    step(ads, 0.1);
    int rewards = 0;
    ads.showRewarded([&] { ++rewards; });
    step(ads, 0.1);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(engine::Log::contains("ads: the rewarded advert failed to show"));
    step(ads, 0.1);
    EXPECT_TRUE(ads.isRewardedReady());
}

TEST_F(AdNetworkControllerTest, InTheWindowAPersonClosesTheAdvert) {
    services::TestAdDef def;
    def.latency = 0.0;
    def.interactive = true;
    def.closeButtonDelay = 2.0;
    def.fullScreenLength = 1.0;
    AdNetworkController ads(def);
    ready(ads);
    ads.loadInterstitial();
    step(ads, 0.1);
    ads.showInterstitial();
    step(ads, 1.5);
    ASSERT_TRUE(ads.showing());
    EXPECT_FALSE(ads.showing()->closable);
    ads.closeFullScreen();  // no close button yet
    step(ads, 0.0);
    EXPECT_TRUE(ads.showing());
    step(ads, 1.0);
    EXPECT_TRUE(ads.showing()->closable);
    step(ads, 30.0);
    EXPECT_TRUE(ads.showing()) << "stays until closed";
    ads.closeFullScreen();
    step(ads, 0.0);
    EXPECT_FALSE(ads.showing());
}

TEST_F(AdNetworkControllerTest, EventsBeforeTheSwitchComeFromTheSdksOwnThread) {
    services::TestAdDef def;
    def.latency = 0.0;
    AdNetworkController ads(def);
    ads.initialize({});
    ads.waitForInitReport();
    std::thread::id seen;
    ads.sdk().setListener([&](const services::AdEvent&) { seen = std::this_thread::get_id(); });
    ads.sdk().load(AdKind::Interstitial);
    step(ads, 0.1);
    EXPECT_NE(seen, std::thread::id());
    EXPECT_NE(seen, std::this_thread::get_id());
    ads.sdk().setEventsOnMainThread(true);
    ads.sdk().discard(AdKind::Interstitial);
    ads.sdk().load(AdKind::Interstitial);
    step(ads, 0.1);
    EXPECT_EQ(seen, std::this_thread::get_id());
}

}  // namespace
