// The ad network controller over the test SDK, driven by an explicit clock.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/ads/AdNetworkController.h"

namespace {
using services::AdKind;
using services::AdNetworkController;

// The controller is told the time through update(), and only step() moves now_, so latencies,
// advert lengths and cap intervals pass without any real waiting.
class AdNetworkControllerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setEcho(false); }
    // Started and switched to main-thread events, as the facade leaves it; without the frequency
    // cap unless a test sets one.
    void ready(AdNetworkController& ads, services::FrequencyCapDef cap = services::kNoFrequencyCap) {
        ads.setFrequencyCap(cap);
        ads.initialize({});
        ads.waitForInitReport();
        // Until this switch the events come from the SDK's own thread; the tests rely on them
        // arriving inside step().
        ads.setEventsOnMainThread();
        step(ads, 0.0);
    }
    // A step of 0 seconds runs an update without moving the clock, so what is already due gets
    // handled.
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
    // The clock stands at 1.1 s, past the 1 s latency of the first request. Had the second request
    // at 0.5 s started the wait afresh, the advert would be due at 1.5 s and this would fail.
    EXPECT_TRUE(ads.sdk().isLoaded(AdKind::Interstitial));
    ads.loadInterstitial();  // one is ready: nothing new
    step(ads, 0.0);
    EXPECT_TRUE(ads.sdk().isLoaded(AdKind::Interstitial));

    ads.showInterstitial();
    step(ads, 0.0);
    ASSERT_TRUE(ads.showing());
    step(ads, 2.0);  // closes itself headless
    EXPECT_FALSE(ads.showing());
    // The test did not ask for this load: closing an advert starts the next one, which is ready
    // after another 1 s of latency.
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
            // Empties the slot for the next round. With an advert still ready, loadRewarded()
            // would ask for nothing new and the same advert would be counted again.
            ads.sdk().discard(AdKind::Rewarded);
        }
    }
    // 200 loads at a fill of 0.5 give 100 on average with a spread of about 7, so both bounds lie
    // more than five spreads away and chance alone hardly reaches them.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
    // Each load ends either as a filled advert or as one log line, so the two counts add up to
    // 200.
    EXPECT_EQ(engine::Log::count("ads: no rewarded advert to load (no fill)"), size_t(200 - filled));
}

TEST_F(AdNetworkControllerTest, AFailedShowResumesTheGameAndLoadsTheNext) {
    services::TestAdDef def;
    def.latency = 0.0;
    // Indexed by kind: only rewarded adverts fail to show.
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
    // Any other time scale would leave the game slowed or stopped with no advert on screen.
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_TRUE(engine::Log::contains("ads: the rewarded advert failed to show"));
    // The failed show must have started this load by itself; with no latency it is ready one step
    // later.
    step(ads, 0.1);
    EXPECT_TRUE(ads.isRewardedReady());
}

TEST_F(AdNetworkControllerTest, InTheWindowAPersonClosesTheAdvert) {
    services::TestAdDef def;
    def.latency = 0.0;
    def.interactive = true;
    // Longer than the advert itself, so at 1.5 s the advert has outlived its 1 s length and still
    // has no close button. That separates the two rules: the length must not close an interactive
    // advert, and the delay must hold back the button.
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
    // Now 2.5 s into the advert, past the 2 s delay.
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
    // The setup is spelled out because ready() would already switch the events to the main thread.
    ads.initialize({});
    ads.waitForInitReport();
    std::thread::id seen;
    ads.sdk().setListener([&](const services::AdEvent&) { seen = std::this_thread::get_id(); });
    ads.sdk().load(AdKind::Interstitial);
    step(ads, 0.1);
    // A default thread id belongs to no thread, so this proves the listener ran at all before the
    // next check compares threads.
    EXPECT_NE(seen, std::thread::id());
    EXPECT_NE(seen, std::this_thread::get_id());
    ads.sdk().setEventsOnMainThread(true);
    // Drops the first advert so that the second load starts from an empty slot.
    ads.sdk().discard(AdKind::Interstitial);
    ads.sdk().load(AdKind::Interstitial);
    step(ads, 0.1);
    EXPECT_EQ(seen, std::this_thread::get_id());
}

// The network's frequency cap, with its defaults: one interstitial or app-open advert in 90 s, and
// no interstitial in the first 180 s of play. A refused request is answered as one with nothing
// loaded: nothing shows and the loaded advert waits for the next request.
class FrequencyCapTest : public AdNetworkControllerTest {
protected:
    void SetUp() override {
        AdNetworkControllerTest::SetUp();
        def_.latency = 0.0;
        def_.fullScreenLength = 5.0;
    }
    // Asks for one, lets it run its course, and says whether it showed.
    bool showAndClose(AdNetworkController& ads, AdKind kind) {
        const size_t before = ads.fullScreenShown();
        if (kind == AdKind::Interstitial) ads.showInterstitial();
        else if (kind == AdKind::AppOpen) ads.showAppOpen();
        else ads.showRewarded({});
        // The clock stays put, so an advert that shows is still up for the check below: its 5 s
        // have not begun to pass.
        step(ads, 0.0);
        const bool shown = ads.fullScreenShown() > int(before);
        EXPECT_EQ(bool(ads.showing()), shown);
        // Each call costs 12 s of clock whether or not an advert showed. The sums in the tests
        // below depend on that.
        step(ads, 12.0);  // closed by itself headless; the next one loads
        step(ads, 0.0);
        return shown;
    }
    void loadAll(AdNetworkController& ads) {
        ads.loadInterstitial();
        ads.loadRewarded();
        // Goes to the SDK directly, since the controller's loadAppOpen() shows the advert as soon
        // as it has loaded.
        ads.sdk().load(AdKind::AppOpen);
        step(ads, 0.0);
        step(ads, 0.0);
    }
    services::TestAdDef def_;
};

TEST_F(FrequencyCapTest, AtMostOneInterstitialOrAppOpenAdvertIn90Seconds) {
    AdNetworkController ads(def_);
    // The braces give a cap with its defaults, 90 s and 180 s. Leaving the argument out would
    // switch the cap off.
    ready(ads, {});
    // Just enough play to satisfy the play rule, so only the interval decides here.
    ads.addPlayTime(180.0);
    loadAll(ads);
    ASSERT_TRUE(showAndClose(ads, AdKind::Interstitial));  // the clock stands 12 s after it now

    EXPECT_FALSE(showAndClose(ads, AdKind::Interstitial));
    EXPECT_TRUE(engine::Log::contains(
        "ads: no interstitial advert for now: the frequency cap allows one full-screen advert every 90 s"));
    EXPECT_TRUE(ads.sdk().isLoaded(AdKind::Interstitial)) << "kept for when the cap allows it";
    EXPECT_FALSE(showAndClose(ads, AdKind::AppOpen)) << "an app-open advert shares the interval";
    EXPECT_TRUE(showAndClose(ads, AdKind::Rewarded)) << "the player asked for that one";

    // Four calls have taken 48 s, so 41.5 s more bring the clock to 89.5 s after the first advert.
    step(ads, 90.0 - 4 * 12.0 - 0.5);  // half a second short of 90 s after the first
    EXPECT_FALSE(showAndClose(ads, AdKind::Interstitial));
    // Asked at 101.5 s. The rewarded advert showed at 36 s, so had it restarted the interval, this
    // one would come only 65.5 s later and be refused.
    EXPECT_TRUE(showAndClose(ads, AdKind::AppOpen)) << "90 s have passed";
    // With the 12 s of the last call this makes exactly 90 s since the app-open advert, and the
    // limit itself is allowed.
    step(ads, 90.0 - 12.0);
    EXPECT_TRUE(showAndClose(ads, AdKind::Interstitial)) << "and 90 s after the app-open advert";
    // Shown: interstitial, rewarded, app-open, interstitial. Refused: two interstitials and one
    // app-open.
    EXPECT_EQ(ads.fullScreenShown(), 4);
    EXPECT_EQ(ads.cappedRequests(), 3);
}

TEST_F(FrequencyCapTest, NoInterstitialInTheFirstThreeMinutesOfPlay) {
    AdNetworkController ads(def_);
    ready(ads, {});
    loadAll(ads);
    step(ads, 600.0);  // time in the menus is no play
    EXPECT_FALSE(showAndClose(ads, AdKind::Interstitial));
    EXPECT_TRUE(engine::Log::contains(
        "ads: no interstitial advert for now: the frequency cap allows none in the first 180 s of play"));
    ads.addPlayTime(179.0);
    ads.addPlayTime(-50.0);  // nonsense from a caller counts nothing
    // One second short of 180 s, so still refused.
    EXPECT_FALSE(showAndClose(ads, AdKind::Interstitial));
    EXPECT_TRUE(showAndClose(ads, AdKind::AppOpen)) << "the play rule is for interstitials";
    // The app-open advert began an interval; it has to run out so that the last request depends on
    // play time alone.
    step(ads, 90.0);
    ads.addPlayTime(1.0);
    // 179 + 1. Had the -50 been counted, the total would be 130.
    EXPECT_DOUBLE_EQ(ads.frequencyCap().playTime(), 180.0);
    EXPECT_TRUE(showAndClose(ads, AdKind::Interstitial));
}

TEST_F(FrequencyCapTest, TheStartupAppOpenAdvertShowsAtOnceAndStartsTheInterval) {
    AdNetworkController ads(def_);
    ready(ads, {});
    // More than the 180 s needed, so the refusal at the end can only come from the interval.
    ads.addPlayTime(200.0);
    ads.loadInterstitial();
    int closed = 0;
    ads.loadAppOpen([&] { ++closed; });
    step(ads, 0.0);
    step(ads, 0.0);
    ASSERT_TRUE(ads.showing());
    EXPECT_EQ(ads.showing()->kind, AdKind::AppOpen);
    step(ads, 12.0);
    EXPECT_EQ(closed, 1);
    // Only 12 s after the app-open advert, well inside the 90 s.
    EXPECT_FALSE(showAndClose(ads, AdKind::Interstitial));
}

TEST_F(FrequencyCapTest, ZeroSwitchesEachRuleOff) {
    struct Case {
        services::FrequencyCapDef cap;
        double played;
        bool firstShows, secondShows;
    };
    // The cap's numbers are the interval, then the play time. The second request comes 12 s after
    // the first, so it shows only where the interval is off. With the interval off but no play
    // yet, both requests are refused.
    const Case cases[] = {
        {{0.0, 180.0}, 0.0, false, false},
        {{0.0, 180.0}, 180.0, true, true},
        {{90.0, 0.0}, 0.0, true, false},
        {services::kNoFrequencyCap, 0.0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(services::FrequencyCap::describe(c.cap));
        // A new controller for each case starts with no play time and no advert shown, although
        // the fixture's clock runs on.
        AdNetworkController ads(def_);
        ready(ads, c.cap);
        ads.addPlayTime(c.played);
        loadAll(ads);
        EXPECT_EQ(showAndClose(ads, AdKind::Interstitial), c.firstShows);
        EXPECT_EQ(showAndClose(ads, AdKind::Interstitial), c.secondShows);
    }
}

TEST_F(FrequencyCapTest, TheRemoteDocumentSetsTheCapAndABadValueKeepsItsDefault) {
    using services::FrequencyCap;
    using services::FrequencyCapDef;
    struct Case {
        const char* name;
        nlohmann::json document;
        FrequencyCapDef cap;
        const char* warning;  // empty: none
    };
    const char* interval = FrequencyCap::kIntervalKey;
    const char* afterPlay = FrequencyCap::kAfterPlayKey;
    // A bad value costs only its own key: with the interval given as the text "60" the default 90
    // stays, while the 60 beside it is taken. Numbers in quotes and true do not pass as numbers.
    // The long object is cut in the warning to 37 characters and three dots, 40 in all.
    const Case cases[] = {
        {"absent", nlohmann::json::object(), {90.0, 180.0}, ""},
        {"both", {{interval, 30}, {afterPlay, 0.5}}, {30.0, 0.5}, ""},
        {"off", {{interval, 0}, {afterPlay, 0}}, services::kNoFrequencyCap, ""},
        {"text",
         {{interval, "60"}, {afterPlay, 60}},
         {90.0, 60.0},
         "warning: ads: the remote configuration's ADS_FULLSCREEN_INTERVAL is \"60\", not a number of seconds from 0 "
         "to 86400; the default 90 s stays"},
        {"negative",
         {{afterPlay, -1}},
         {90.0, 180.0},
         "warning: ads: the remote configuration's ADS_INTERSTITIAL_AFTER_PLAY is -1, not a number of seconds from 0 "
         "to 86400; the default 180 s stays"},
        {"more than a day",
         {{interval, 90000}},
         {90.0, 180.0},
         "warning: ads: the remote configuration's ADS_FULLSCREEN_INTERVAL is 90000, not a number of seconds from 0 "
         "to 86400; the default 90 s stays"},
        {"a switch",
         {{afterPlay, true}},
         {90.0, 180.0},
         "warning: ads: the remote configuration's ADS_INTERSTITIAL_AFTER_PLAY is true, not a number of seconds from 0 "
         "to 86400; the default 180 s stays"},
        {"long object",
         {{interval, {{"seconds", "ninety, or thereabouts, give or take"}}}},
         {90.0, 180.0},
         "warning: ads: the remote configuration's ADS_FULLSCREEN_INTERVAL is {\"seconds\":\"ninety, or thereabouts, g..., "
         "not a number of seconds from 0 to 86400; the default 90 s stays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines left from an earlier case would upset both checks below.
        engine::Log::clear();
        EXPECT_EQ(FrequencyCap::fromDocument(c.document), c.cap);
        if (*c.warning) {
            EXPECT_TRUE(engine::Log::contains(c.warning))
                << (engine::Log::lines().empty() ? "" : engine::Log::lines()[0]);
        } else {
            // Absent and valid values must pass without a word in the log.
            EXPECT_TRUE(engine::Log::lines().empty());
        }
    }
}

}  // namespace
