// The facade's own start: the SDK once, 2 s after creation and after the privacy and consent
// answers, the start-up app-open advert as the remote switches then say, then the banner.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>

#include "tests/game/ads/AdsFixture.h"

namespace {
using services::AdKind;

class AdStartupTest : public ads_testing::AdsFixture {};

TEST_F(AdStartupTest, TheAppOpenAdvertAndThenTheBannerFollowTheSceneAndRemoteSettings) {
    struct Case {
        const char* name;
        bool showAppOpen;
        bool showBanner;
        bool remoteRemoveAds;
        double fill;
        bool appOpenFailsToShow;
        bool expectAppOpen;
        bool expectBanner;
    };
    // The banner hangs on what became of the app-open advert. It follows one that closed or failed
    // to show, but not one that failed to load or was not asked for.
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
        // Fill applies to every kind, so at 0 the interstitial and rewarded adverts do not load
        // either, and their check at the end is left out. The show failure below is set for
        // app-open alone.
        adDef.fill = c.fill;
        adDef.failShow[static_cast<size_t>(AdKind::AppOpen)] = c.appOpenFailsToShow;
        start();
        addAdsObject({.showAppOpen = c.showAppOpen, .showBanner = c.showBanner});
        // The handler exists only once the ads object has been added; the switch is still set well
        // before the decision at 2 s.
        handler->RemoveAds = c.remoteRemoveAds;

        seconds(1.9);
        EXPECT_FALSE(wrapper->adsInitialized) << "the SDK starts 2 s after creation";
        seconds(0.2);
        // The SDK's report is waited for explicitly, because stepping game time alone does not
        // guarantee that it has arrived.
        ads->waitForInitReport();
        EXPECT_TRUE(wrapper->adsInitialized);
        EXPECT_TRUE(ads->sdk().eventsOnMainThread());

        // The timeline in seconds: start at about 2.0, app-open loaded by about 2.6 and checked at
        // 2.8. It closes near 3.6, the banner is loaded near 4.1, and the last checks run at 4.8.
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

TEST_F(AdStartupTest, NothingIsAskedOfTheSdkBeforePrivacyAndConsentAreAnsweredThenItStartsOnce) {
    struct Case {
        const char* name;
        bool privacyAccepted;  // on an earlier run
        bool consentKept;
        bool answerConsent;  // the dialog shows once the privacy policy is accepted
    };
    const Case cases[] = {
        {"first start: privacy prompt, then the consent dialog", false, false, true},
        {"a kept consent still waits for the privacy policy", false, true, false},
        {"both answered before: one start 2 s in", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        adDef.fullScreenLength = 1.0;
        // Answers from an earlier run are written before the start, so the game finds them already
        // in its preferences.
        if (c.privacyAccepted) engine::Prefs::setInt("AcceptPrivacy", 1);
        if (c.consentKept) engine::Prefs::setInt(services::AdConsent::kPrefKey, 1);
        start();
        addAdsObject({.showAppOpen = true, .showBanner = true, .consent = true});

        if (!c.privacyAccepted) {
            // Five seconds is well past the usual 2 s delay, so only the unanswered privacy policy
            // can be holding the start back.
            seconds(5);  // the privacy prompt is up: no start, no load, nothing over it
            EXPECT_FALSE(ads->sdk().initialized());
            EXPECT_EQ(engine::Log::count("ads: test SDK initialising"), 0u);
            EXPECT_TRUE(engine::Log::contains(
                "ads: adverts start once the privacy policy and the advert consent are answered"));
            engine::Prefs::setInt("AcceptPrivacy", 1);
            frames(2);
        }
        // Only the first case has no kept consent. Accepting the privacy policy is not enough
        // there, and the SDK stays untouched until this dialog is answered too.
        if (c.answerConsent) {
            EXPECT_FALSE(ads->sdk().initialized()) << "the consent dialog is up";
            consent->Accept();
        }
        // Only here is the delay itself measured. In the other cases more than 2 s went by at the
        // prompt, so the start follows the last answer within the 0.2 s below.
        if (c.privacyAccepted) {
            seconds(1.9);
            EXPECT_FALSE(ads->sdk().initialized()) << "2 s after creation, not before";
        }
        seconds(0.2);
        ads->waitForInitReport();
        EXPECT_TRUE(wrapper->adsInitialized);

        // Long enough for the one-second advert to run and the banner to follow; the counts of one
        // then show that nothing was started or shown twice.
        seconds(3);  // the app-open advert showed and closed; the banner followed
        EXPECT_EQ(engine::Log::count("ads: test SDK initialising"), 1u);
        EXPECT_EQ(engine::Log::count("ads: app-open advert shown"), 1u);
        EXPECT_EQ(engine::Log::count("ads: banner removed from the screen"), 0u);
        EXPECT_TRUE(placed(AdKind::Banner));
    }
}

// A server that answers only when the test lets it, so that a fetch outlasts the 2 s start.
class HeldServer {
public:
    // The request handler polls the release flag on a server thread and sends the body only once
    // it is set. The body is moved into the handler, which therefore owns it for as long as the
    // server lives.
    explicit HeldServer(std::string body) {
        server_.Get("/config", [this, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
            while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            res.set_content(body, "application/json");
        });
        // The system picks a free port, so test runs at the same time do not collide. The port has
        // to be known before url() can be used.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks, so it gets its own thread. The constructor then waits until the server
        // is running, and a fetch may begin as soon as it returns.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // The order matters: a handler still waiting for its release would hold up the shutdown.
    // Releasing first lets it finish, stopping ends the listening call, and only then can the
    // thread be joined.
    ~HeldServer() {
        release();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }
    void release() { released_ = true; }

private:
    httplib::Server server_;
    // Written by the test's thread and read by the server's, hence atomic. It is not set back, so
    // later requests are answered at once.
    std::atomic<bool> released_{false};
    int port_ = 0;
    std::thread thread_;
};

TEST_F(AdStartupTest, RemoveAdsFromTheCacheOrASlowFetchKeepsTheStartupAdvertAway) {
    // The value of ADS_ANDROID is itself JSON held in a string, hence the escaped quotes. The
    // other switches are all on, so RemoveAds alone must keep the start-up advert away.
    const std::string document =
        R"({"ADS_ANDROID": "{\"RemoveAds\":true,\"BannerAd\":true,\"InterstitialAd\":true,\"AppopenAd\":true}"})";
    for (const bool slowFetch : {false, true}) {
        SCOPED_TRACE(slowFetch ? "a fetch that outlasts the 2 s start" : "the cached document");
        TearDown();
        SetUp();
        engine::Prefs::setInt("AcceptPrivacy", 1);
        engine::Prefs::setInt(services::AdConsent::kPrefKey, 1);
        start();
        // The process id in the name keeps test processes running side by side from sharing a
        // cache file.
        const auto cache = std::filesystem::temp_directory_path() / fmt::format("hunt_ads_cache_{}.json", ::getpid());
        services::RemoteConfigDef def;
        std::unique_ptr<HeldServer> server;
        if (slowFetch) {
            server = std::make_unique<HeldServer>(document);
            def.url = server->url();
        } else {
            // The temporary stream closes at the end of this statement, so the whole document is
            // on disk before the configuration is created.
            std::ofstream(cache) << document;
            def.cacheFile = cache;
        }
        // The configuration is in use before the ads object is added, so its handler finds this
        // one.
        config = std::make_unique<services::RemoteConfig>(def);
        services::RemoteConfig::use(config.get());
        addAdsObject({.showAppOpen = true, .showBanner = true, .testMode = false, .consent = true});

        if (slowFetch) {
            seconds(4);
            EXPECT_FALSE(ads->sdk().initialized()) << "the start waits for the fetch";
            EXPECT_TRUE(engine::Log::contains("ads: adverts start once the remote settings have been fetched"));
            server->release();
            // The fetch runs in real time, not in stepped game time, so frames are stepped until
            // the answer is taken in. The 20 s limit turns a hang into a failure.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!handler->isInitialized && std::chrono::steady_clock::now() < until) frames(1);
            ASSERT_TRUE(handler->isInitialized);
        }
        seconds(2.5);
        ads->waitForInitReport();
        frames(2);
        EXPECT_TRUE(wrapper->adsInitialized);
        EXPECT_TRUE(handler->RemoveAds);
        EXPECT_FALSE(engine::Log::contains("ads: app-open advert shown"));
        EXPECT_FALSE(placed(AdKind::Banner)) << "no start-up advert, so no banner either";
        EXPECT_TRUE(ads->sdk().isLoaded(AdKind::Interstitial)) << "the others are still made ready";
        // In the cached round there is no server and this does nothing; in the fetch round no
        // cache file was written, and removing a missing file is harmless.
        server.reset();
        std::filesystem::remove(cache);
    }
}

TEST_F(AdStartupTest, SwitchesThatChangeWhileTheAppOpenAdvertLoadsAreHeededBeforeItShows) {
    adDef.latency = 0.5;
    start();
    addAdsObject({.showAppOpen = true, .showBanner = true});
    seconds(2.1);
    ads->waitForInitReport();
    // The load was asked for at about 2.0 s and takes 0.5 s, so at 2.1 s it is still under way.
    // The switches must be read again when it ends.
    handler->RemoveAds = true;  // after the decision, before the advert has loaded
    seconds(1.0);
    EXPECT_TRUE(engine::Log::contains("ads: app-open advert not shown: the game no longer wants it"));
    EXPECT_FALSE(ads->showing());
    // Twice the time a banner needs to load, so its absence means that none was asked for.
    seconds(1.0);
    EXPECT_FALSE(placed(AdKind::Banner));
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
    // Asked while the controller's clock stands past the lifetime. The next update passes the late
    // time again, so the advert does not look fresh when the request is dealt with.
    wrapper->ShowAppOpen();
    ads->update(engine::Time::realtime() + services::AdNetworkController::kAppOpenLifetime + 1);
    EXPECT_FALSE(ads->showing());
    EXPECT_TRUE(engine::Log::contains("ads: the loaded app-open advert has expired; nothing shown, loading a new one"));
}

TEST_F(AdStartupTest, ASecondCopyLeavesAndTheFirstKeepsItsCountAndStart) {
    start();
    auto* first = addAdsObject({});
    // The first copy's pointers are kept aside, because adding another ads object may change the
    // fixture's own.
    auto* firstWrapper = wrapper;
    auto* firstHandler = handler;
    firstWrapper->ShowInterstitial();
    // A handle, not a plain pointer: the second object is marked for destruction at once and gone
    // a frame later, and the handle then tests false.
    engine::Handle<engine::SceneObject> second(addAdsObject({}));
    EXPECT_TRUE(second->destroyPending());
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(game::AD_Wrapper::instance.get(), firstWrapper);
    EXPECT_EQ(game::RemoteConfigHandler::Instance.get(), firstHandler);
    EXPECT_EQ(firstWrapper->interstitialCount(), 1);
    EXPECT_EQ(config->listenerCount(), 1u);  // the copy never subscribed
    seconds(2.5);
    // The 2 s delay has passed, and the single start shows that the second copy did not bring one
    // of its own.
    EXPECT_EQ(engine::Log::count("ads: test SDK initialising"), 1u);
    EXPECT_TRUE(first->activeSelf());
}

}  // namespace
