// The facade's own start: the SDK 2 s after creation, the start-up app-open advert, then the banner.

#include <fmt/format.h>

#include "tests/game/ads/AdsFixture.h"

namespace {
using services::AdKind;

// Steps the world through the wrapper's own start and checks at chosen moments which adverts are
// showing, placed or loaded. The main test sends a table of scene flags, remote settings and SDK
// faults along one timeline; the others cover the expiry of a loaded app-open advert and a second
// ads object in the same world. The timeline rests on the values in adDef, which have to be
// written after SetUp, since it resets the times, and before start, which passes them on.
class AdStartupTest : public ads_testing::AdsFixture {};

TEST_F(AdStartupTest, TheAppOpenAdvertAndThenTheBannerFollowTheSceneAndRemoteSettings) {
    struct Case {
        const char* name;
        bool showAppOpen;
        bool showBanner;
        bool remoteRemoveAds;
        double fill;
        // The advert loads but cannot be shown. The banner still follows, unlike with a fill of 0,
        // where nothing loads.
        bool appOpenFailsToShow;
        bool expectAppOpen;
        bool expectBanner;
    };
    const Case cases[] = {
        {"app-open then banner", true, true, false, 1.0, false, true, true},
        {"app-open, no banner wanted", true, false, false, 1.0, false, true, false},
        {"no app-open: no banner either", false, true, false, 1.0, false, false, false},
        {"remote RemoveAds: neither", true, true, true, 1.0, false, false, false},
        {"app-open fails to show: banner still", true, true, false, 1.0, true, false, true},
        {"app-open fails to load: no banner", true, true, false, 0.0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        adDef.latency = 0.5;
        adDef.fullScreenLength = 1.0;
        // SetUp does not reset the fill or the failShow flags, so each case writes both, or it
        // would inherit those of the case before.
        adDef.fill = c.fill;
        adDef.failShow[static_cast<size_t>(AdKind::AppOpen)] = c.appOpenFailsToShow;
        start();
        addAdsObject({.showAppOpen = c.showAppOpen, .showBanner = c.showBanner});
        handler->RemoveAds = c.remoteRemoveAds;

        seconds(1.9);
        EXPECT_FALSE(wrapper->adsInitialized) << "the SDK starts 2 s after creation";
        seconds(0.2);
        // The report comes from a worker thread in real time, which stepping the world does not
        // advance; without this wait the next checks would depend on thread timing.
        ads->waitForInitReport();
        EXPECT_TRUE(wrapper->adsInitialized);
        EXPECT_TRUE(ads->sdk().eventsOnMainThread());

        // This reaches 2.8 s. The SDK started at 2 s and loading takes 0.5 s, so the one-second
        // advert is up from about 2.5 to 3.5 s.
        seconds(0.7);  // the app-open advert has loaded and shows
        EXPECT_EQ(showing(AdKind::AppOpen), c.expectAppOpen);
        seconds(2.0);  // it closed after its length; a banner loads in half a second
        EXPECT_FALSE(ads->showing());
        EXPECT_EQ(placed(AdKind::Banner), c.expectBanner);
        if (c.expectBanner) {
            const auto p = ads->placed().front();
            EXPECT_EQ(p.anchor, services::ScreenAnchor::Top);
            EXPECT_EQ(p.size, services::kStandardBanner);
        }
        // Whatever the switches, the first interstitial and rewarded advert are made ready.
        if (c.fill > 0) {
            EXPECT_TRUE(ads->sdk().isLoaded(AdKind::Interstitial));
            EXPECT_TRUE(ads->isRewardedReady());
        }
    }
}

TEST_F(AdStartupTest, AnAppOpenAdvertExpiresAfterFourHours) {
    start();
    addAdsObject({});
    initializeNow();
    ads->sdk().load(AdKind::AppOpen);
    frames(1);
    ASSERT_TRUE(ads->sdk().isLoaded(AdKind::AppOpen));
    // The controller's clock is unscaled time; jump it past the lifetime.
    ads->update(engine::Time::realtime() + services::AdNetworkController::kAppOpenLifetime + 1);
    wrapper->ShowAppOpen();
    // The time is an argument of update, so the late value is passed again for the request just
    // made.
    ads->update(engine::Time::realtime() + services::AdNetworkController::kAppOpenLifetime + 1);
    EXPECT_FALSE(ads->showing());
    EXPECT_TRUE(engine::Log::contains("ads: the loaded app-open advert has expired; nothing shown, loading a new one"));
}

TEST_F(AdStartupTest, ASecondCopyLeavesAndTheFirstKeepsItsCountAndStart) {
    start();
    auto* first = addAdsObject({});
    // The second addAdsObject overwrites the fixture's wrapper and handler, so the first pair is
    // saved here.
    auto* firstWrapper = wrapper;
    auto* firstHandler = handler;
    firstWrapper->ShowInterstitial();
    // A handle turns false once its object is destroyed, where a plain pointer could not be
    // tested.
    engine::Handle<engine::SceneObject> second(addAdsObject({}));
    EXPECT_TRUE(second->destroyPending());
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(game::AD_Wrapper::instance.get(), firstWrapper);
    EXPECT_EQ(game::RemoteConfigHandler::Instance.get(), firstHandler);
    EXPECT_EQ(firstWrapper->interstitialCount(), 1);
    EXPECT_EQ(config->listenerCount(), 1u);  // the copy never subscribed
    // Goes past the 2 s start, when a surviving copy would have initialised the SDK a second time.
    seconds(2.5);
    EXPECT_EQ(engine::Log::count("ads: test SDK initialising"), 1u);
    EXPECT_TRUE(first->activeSelf());
}

}  // namespace
