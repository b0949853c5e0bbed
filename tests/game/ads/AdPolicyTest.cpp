// Which requests reach the ad network controller, over every combination of the decision's inputs.

#include <fmt/format.h>

#include "tests/game/ads/AdsFixture.h"

namespace {
using services::AdKind;

// One row of the policy table. A blocker flag counts only while its input is on. Blocking and
// thinning differ: a blocked request is refused without being counted, while a thinned one is
// counted and logged before it is skipped.
struct KindRule {
    AdKind kind;
    bool remoteRemoveAdsBlocks;
    bool prefRemoveAdsBlocks;
    bool lowEndBlocks;
    bool lowEndThins;  // the first low-end request is counted and skipped
};

// The policy: a kind passes when reachable and switched on remotely, unless one of its own
// blockers holds.
constexpr KindRule kRules[] = {
    {AdKind::Banner, false, true, true, false},
    {AdKind::Interstitial, true, false, false, true},
    {AdKind::AppOpen, true, false, true, false},
    {AdKind::Rewarded, true, false, false, false},
    {AdKind::RewardedInterstitial, false, false, false, false},
    {AdKind::Mrec, false, false, false, false},
};

class AdPolicyTest : public ads_testing::AdsFixture {};

// Walks the six kinds through all 32 combinations of five yes-or-no inputs and compares the
// outcome with the table.
TEST_F(AdPolicyTest, EveryKindIsShownOnlyWhenThePolicyAllowsIt) {
    int cases = 0;
    for (const KindRule& rule : kRules) {
        for (int bits = 0; bits < 32; ++bits) {
            // Each bit of the counter is one input. For example 19 is 16 + 2 + 1: reachable,
            // switched on and low-end, with neither RemoveAds set. A banner is then blocked, an
            // interstitial is counted but skipped, and a rewarded advert is shown.
            const bool reachable = bits & 1, switchOn = bits & 2, remoteRemove = bits & 4, prefRemove = bits & 8,
                       lowEnd = bits & 16;
            SCOPED_TRACE(fmt::format("{}: reachable={} switch={} remote RemoveAds={} pref RemoveAds={} low-end={}",
                                     services::toString(rule.kind), reachable, switchOn, remoteRemove, prefRemove,
                                     lowEnd));
            // The test framework sets up once per test, not once per loop pass. Rebuilding by hand
            // stops request counts, loaded adverts and preferences from leaking into the next
            // case.
            TearDown();
            SetUp();
            start();
            addAdsObject({});
            initializeNow();
            // These two kinds are loaded explicitly, so that an advert missing from stock cannot
            // pass for a refusal by the policy.
            if (rule.kind == AdKind::AppOpen) ads->sdk().load(AdKind::AppOpen);
            if (rule.kind == AdKind::RewardedInterstitial) ads->loadRewardedInterstitial();
            frames(1);

            // The inputs are set after loading, so they act on the request itself and not on
            // whether an advert is available.
            engine::Platform::setReachableOverride(reachable);
            // All switches go off and only the one for this kind may come back on, which shows
            // that each kind obeys its own switch.
            setSwitches(*handler, false);
            handler->RemoveAds = remoteRemove;
            switch (rule.kind) {
                case AdKind::Banner: handler->BannerAd = switchOn; break;
                case AdKind::Interstitial: handler->InterstitialAd = switchOn; break;
                case AdKind::AppOpen: handler->AppOpenAd = switchOn; break;
                case AdKind::Rewarded: handler->RewardedAd = switchOn; break;
                case AdKind::RewardedInterstitial: handler->RewardedInterstitialAd = switchOn; break;
                case AdKind::Mrec: handler->MRECAd = switchOn; break;
            }
            engine::Prefs::setInt("RemoveAds", prefRemove ? 1 : 0);
            // This has to follow the initialisation, which clears the low-end flag.
            wrapper->isLowEndDevice = lowEnd;
            // From here the log holds only what the request writes; the check that a refusal
            // leaves no trace relies on it.
            engine::Log::clear();

            int rewards = 0;
            switch (rule.kind) {
                case AdKind::Banner:
                    wrapper->ShowBanner(services::ScreenAnchor::Bottom, services::kStandardBanner);
                    break;
                case AdKind::Interstitial: wrapper->ShowInterstitial(); break;
                case AdKind::AppOpen: wrapper->ShowAppOpen(); break;
                case AdKind::Rewarded: wrapper->ShowRewarded([&] { ++rewards; }); break;
                case AdKind::RewardedInterstitial: wrapper->ShowRewardedInterstitial([&] { ++rewards; }); break;
                case AdKind::Mrec: wrapper->ShowMREC(services::ScreenAnchor::Centre); break;
            }
            frames(1);

            // Two separate expectations: passing the checks means the request is counted, while
            // being shown also needs it not to be thinned. Only a low-end interstitial can pass
            // the first and fail the second.
            const bool passesChecks = reachable && switchOn && !(remoteRemove && rule.remoteRemoveAdsBlocks) &&
                                      !(prefRemove && rule.prefRemoveAdsBlocks) && !(lowEnd && rule.lowEndBlocks);
            const bool expectShown = passesChecks && !(lowEnd && rule.lowEndThins);
            // Each kind leaves different evidence: banners and MRECs are placed on the screen,
            // rewarded kinds have paid exactly once, and the other two are showing full screen.
            bool shown = false;
            if (rule.kind == AdKind::Banner || rule.kind == AdKind::Mrec) shown = placed(rule.kind);
            else if (rule.kind == AdKind::Rewarded || rule.kind == AdKind::RewardedInterstitial) shown = rewards == 1;
            else shown = showing(rule.kind);
            EXPECT_EQ(shown, expectShown);
            if (rule.kind == AdKind::Interstitial) {
                EXPECT_EQ(wrapper->interstitialCount(), passesChecks ? 1 : 0);
                EXPECT_EQ(engine::Log::contains("Interstitial Call Count: 1"), passesChecks);
                EXPECT_EQ(engine::Log::contains("Skipped Interstitial"), passesChecks && lowEnd);
            }
            // A refused request leaves no trace at all.
            if (!passesChecks) {
                // The streamed message is evaluated only when the check fails, so the first line
                // is not taken from an empty log.
                EXPECT_TRUE(engine::Log::lines().empty()) << engine::Log::lines().front();
            }
            ++cases;
        }
    }
    // 192 cases in all; the total would expose a loop that ended early.
    EXPECT_EQ(cases, 6 * 32);
}

TEST_F(AdPolicyTest, OnALowEndDeviceEveryThirdInterstitialIsPassedOnUntilTheSdkIsReady) {
    start();
    addAdsObject({.lowEnd = true});
    // With thinning, requests 1 and 2 stop at the wrapper and the third goes through. All three
    // are counted.
    for (int i = 0; i < 3; ++i) wrapper->ShowInterstitial();
    const std::vector<std::string> expected = {"Interstitial Call Count: 1", "Skipped Interstitial",
                                               "Interstitial Call Count: 2", "Skipped Interstitial",
                                               "Interstitial Call Count: 3"};
    EXPECT_EQ(engine::Log::lines(), expected);
    frames(1);  // the third reached the controller, which had nothing loaded yet
    EXPECT_TRUE(engine::Log::contains("ads: no interstitial advert loaded; nothing shown"));

    initializeNow();
    // Initialisation ends the thinning. Request 4 would have been skipped under the one-in-three
    // rule, but now it passes, and the count carries on from before.
    EXPECT_FALSE(wrapper->isLowEndDevice);
    EXPECT_TRUE(wrapper->adsInitialized);
    engine::Log::clear();
    wrapper->ShowInterstitial();
    frames(1);
    EXPECT_TRUE(engine::Log::contains("Interstitial Call Count: 4"));
    EXPECT_FALSE(engine::Log::contains("Skipped Interstitial"));
    EXPECT_TRUE(showing(AdKind::Interstitial));
}

TEST_F(AdPolicyTest, ARewardedRequestWithNothingLoadedNeverRunsItsActionButALaterOneDoes) {
    // Set before the start, so that the first loads take a second and the request below comes too
    // early.
    adDef.latency = 1.0;
    start();
    addAdsObject({});
    initializeNow();  // loads are on their way, a second off
    int rewards = 0;
    wrapper->ShowRewarded([&] { ++rewards; });
    // The advert arrives during this wait. The reward count stays at 0, so the early request was
    // dropped and not kept for later.
    seconds(2);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(engine::Log::contains("ads: no rewarded advert loaded; nothing shown"));
    EXPECT_TRUE(ads->isRewardedReady());
    wrapper->ShowRewarded([&] { ++rewards; });
    seconds(1);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdPolicyTest, TheRewardIsPaidOnceAfterTheCountdownAndNotWhenClosedEarly) {
    adDef.rewardedLength = 3.0;
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "closed early" : "watched");
        TearDown();
        SetUp();
        adDef.rewardedLength = 3.0;
        adDef.closeEarly = early;
        start();
        addAdsObject({});
        initializeNow();
        // An unusual scale, so that restoring the old value can be told apart from resetting it to
        // 1.
        engine::Time::setTimeScale(0.5f);
        int rewards = 0;
        wrapper->ShowRewarded([&] { ++rewards; });
        // One second into a three-second advert, so both cases still have it on the screen.
        seconds(1);
        EXPECT_EQ(rewards, 0);
        EXPECT_EQ(engine::Time::timeScale(), 0.f);  // the game stands still behind the advert
        EXPECT_TRUE(engine::AudioListener::pause());
        // Five seconds have now passed, beyond the full length. The countdown finished although
        // the game's time scale was 0, so it does not depend on scaled time.
        seconds(4);
        EXPECT_EQ(rewards, early ? 0 : 1);
        EXPECT_FALSE(ads->showing());
        EXPECT_EQ(engine::Time::timeScale(), 0.5f);  // and comes back as it was
        EXPECT_FALSE(engine::AudioListener::pause());
        EXPECT_EQ(engine::Log::contains("ads: rewarded advert closed before the end; no reward"), early);
    }
}

TEST_F(AdPolicyTest, ShowStatusWritesTheStatusLineOnlyInTestMode) {
    start();
    addAdsObject({});
    auto* textObject = world->createObject("Status");
    auto* text = textObject->addComponent<engine::Text>();
    text->text = "before";
    // The text component is attached in both halves, so test mode alone decides whether the line
    // changes.
    wrapper->statusText = text;
    wrapper->ShowStatus("loaded");
    EXPECT_EQ(text->text, "before");
    wrapper->isTestMode = true;
    wrapper->ShowStatus("loaded");
    EXPECT_EQ(text->text, "loaded");
}

}  // namespace
