// Filling the remote switches from the configuration's "ADS_ANDROID" value.

#include <chrono>
#include <thread>

#include <httplib.h>

#include "tests/game/ads/AdsFixture.h"

namespace {

using Switches = std::array<bool, 7>;  // RemoveAds, Banner, Interstitial, Rewarded, RewardedInterstitial, MREC, AppOpen

// The order here must match the Switches alias, because the expected rows are compared by
// position. In {false, true, false, true, false, false, false} the two true values are BannerAd
// and RewardedAd. Swapping two fields would still compile and would quietly check the wrong
// switch.
Switches switchesOf(const game::RemoteConfigHandler& h) {
    return {h.RemoveAds, h.BannerAd, h.InterstitialAd, h.RewardedAd, h.RewardedInterstitialAd, h.MRECAd, h.AppOpenAd};
}

class RemoteConfigHandlerTest : public ads_testing::AdsFixture {};

// addAdsObject turns all six advert kinds on before the fetch completes, so a false in an expected
// row shows that the completion overwrote a true. Members the document leaves out end up false
// too.
TEST_F(RemoteConfigHandlerTest, ACompletionCopiesTheRecordIntoTheSwitches) {
    struct Case {
        const char* name;
        nlohmann::json document;
        Switches expected;
    };
    // Keys must match the record's spelling exactly. "MrecAd" and "AppopenAd" fill the fields
    // MRECAd and AppOpenAd, while the field names themselves used as keys are ignored and leave
    // both off.
    const Case cases[] = {
        {"two members",
         {{"ADS_ANDROID", R"({"BannerAd":true,"RewardedAd":true})"}},
         {false, true, false, true, false, false, false}},
        {"record names, not field names",
         {{"ADS_ANDROID", R"({"MRECAd":true,"AppOpenAd":true})"}},
         {false, false, false, false, false, false, false}},
        {"MrecAd and AppopenAd",
         {{"ADS_ANDROID", R"({"MrecAd":true,"AppopenAd":true,"RemoveAds":true})"}},
         {true, false, false, false, false, true, true}},
        {"case matters",
         {{"ADS_ANDROID", R"({"bannerad":true,"BANNERAD":true})"}},
         {false, false, false, false, false, false, false}},
        {"value as an object",
         {{"ADS_ANDROID", {{"InterstitialAd", true}}}},
         {false, false, true, false, false, false, false}},
        {"no key: every kind off", nlohmann::json::object(), {false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once, so each row first tears that session down and
        // then builds a new one. The teardown after the last row is left to GoogleTest.
        TearDown();
        SetUp();
        start(c.document);
        addAdsObject({.testMode = false});
        // addAdsObject enters the object into the world but steps no frame, so no completion can
        // have reached the handler yet.
        EXPECT_FALSE(handler->isInitialized);
        frames(2);  // start-up fetch, completion on the next frame
        EXPECT_TRUE(handler->isInitialized);
        EXPECT_EQ(switchesOf(*handler), c.expected);
    }
}

// The values are cut-off JSON, a list, and an object whose member is not a boolean. In each case
// the handler keeps what setSwitches gave it, six kinds on and RemoveAds off, and does not count
// as initialised.
TEST_F(RemoteConfigHandlerTest, AnUnreadableValueLeavesTheSwitchesAndIsLogged) {
    for (const char* value : {"{\"BannerAd\": tr", "[true]", "{\"BannerAd\": \"yes\"}"}) {
        SCOPED_TRACE(value);
        TearDown();
        SetUp();
        start({{"ADS_ANDROID", value}});
        addAdsObject({.testMode = false});
        frames(2);
        EXPECT_FALSE(handler->isInitialized);
        EXPECT_EQ(switchesOf(*handler), (Switches{false, true, true, true, true, true, true}));
        // Only the value containing "yes" parses as an object, so it alone names the offending
        // member. The other two share one message, and the expected count of 1 in each round
        // relies on the log starting over with the new session.
        EXPECT_EQ(engine::Log::count(std::string("warning: RemoteConfigHandler: ADS_ANDROID is unreadable (") +
                                     (std::string(value).find("yes") != std::string::npos
                                          ? "member BannerAd is not true or false"
                                          : "not a JSON object") +
                                     "); the switches stay"),
                  1u);
    }
}

// The "{}" document would turn every kind off outside test mode. Here the switches stay on, yet
// isInitialized still becomes true, so code waiting for that flag is not held up in test mode.
TEST_F(RemoteConfigHandlerTest, TestModeKeepsTheSceneValuesButCountsAsInitialised) {
    start({{"ADS_ANDROID", "{}"}});
    addAdsObject({.testMode = true});
    frames(2);
    EXPECT_TRUE(handler->isInitialized);
    EXPECT_EQ(switchesOf(*handler), (Switches{false, true, true, true, true, true, true}));
}

TEST_F(RemoteConfigHandlerTest, ADestroyedHandlerIsUnsubscribed) {
    start({{"ADS_ANDROID", R"({"BannerAd":true})"}});
    auto* o = addAdsObject({.testMode = false});
    frames(2);
    EXPECT_EQ(config->listenerCount(), 1u);
    world->destroy(o);
    frames(1);
    EXPECT_EQ(config->listenerCount(), 0u);
    EXPECT_FALSE(game::RemoteConfigHandler::Instance);
    config->fetch();
    frames(1);  // a later completion reaches nobody
}

// The whole way: a document from an HTTP server on 127.0.0.1 reaches the switches while the game's
// frames run on.
TEST_F(RemoteConfigHandlerTest, SwitchesFollowADocumentFetchedOverHttp) {
    httplib::Server server;
    server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ADS_ANDROID": "{\"InterstitialAd\":true,\"RemoveAds\":true}"})", "application/json");
    });
    // Binding before the thread starts makes the port known in time for the URL, and letting the
    // system choose it avoids clashes with other programs.
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until server.stop(), so it needs a thread of its own while the test
    // steps frames.
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    start();
    services::RemoteConfigDef def;
    def.url = "http://127.0.0.1:" + std::to_string(port) + "/config";
    // This assignment destroys the configuration that start() registered, so use() must follow at
    // once. The handler is added only afterwards, so it subscribes to the configuration that
    // really fetches.
    config = std::make_unique<services::RemoteConfig>(def);
    services::RemoteConfig::use(config.get());
    addAdsObject({.testMode = false});
    // The limit is wall-clock time because the loop steps frames as fast as it can, and simulated
    // seconds would run out long before a slow reply.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!handler->isInitialized && std::chrono::steady_clock::now() < until) frames(1);
    // Stop and join come before the ASSERT: a failing ASSERT returns from the test at once, and
    // destroying a thread that is still joinable ends the whole process.
    server.stop();
    listener.join();
    ASSERT_TRUE(handler->isInitialized);
    EXPECT_EQ(switchesOf(*handler), (Switches{true, false, true, false, false, false, false}));
    EXPECT_EQ(config->origin(), services::ConfigOrigin::Remote);
}

TEST_F(RemoteConfigHandlerTest, LoadKeyValueReadsABoolOrGivesTheDefault) {
    start({{"On", true}, {"Text", "true"}, {"Number", 3}});
    addAdsObject({});
    // The first three calls pass the opposite of the expected result as the default, so a right
    // answer can only come from the stored value. The last one has no key and must return its
    // default.
    EXPECT_TRUE(handler->LoadKeyValue(false, "On"));
    EXPECT_TRUE(handler->LoadKeyValue(false, "Text"));
    EXPECT_FALSE(handler->LoadKeyValue(true, "Number"));  // present but unreadable: false
    EXPECT_TRUE(handler->LoadKeyValue(true, "Missing"));
}

// What the remote configuration asks before it takes (and caches) a document: whether its
// "ADS_ANDROID" can be read into the record at all.
TEST_F(RemoteConfigHandlerTest, ADocumentWhoseSwitchesCannotBeReadIsRefusedWithTheReason) {
    using AdSettings = game::RemoteConfigHandler::AdSettings;
    // The text opens 60,000 brackets against a limit of 200 levels, so the check has to give up on
    // depth and return a reason instead of following the nesting down.
    const size_t deep = 60000;
    struct Case {
        const char* name;
        nlohmann::json document;
        const char* reason;  // empty: accepted
    };
    // nlohmann::json reads a braced list as an object when each element is a pair starting with a
    // string. So {{"BannerAd", true}} is an object, while {true, false} stays an array.
    const Case cases[] = {
        {"no key", {{"Other", 1}}, ""},
        {"its JSON text", {{"ADS_ANDROID", R"({"BannerAd":true})"}}, ""},
        {"an object", {{"ADS_ANDROID", {{"BannerAd", true}}}}, ""},
        {"a number", {{"ADS_ANDROID", 5}}, "ADS_ANDROID is of type number"},
        {"a list", {{"ADS_ANDROID", {true, false}}}, "ADS_ANDROID is of type array"},
        {"text that is no object", {{"ADS_ANDROID", "[true]"}}, "cannot be read: not a JSON object"},
        {"a member that is no boolean",
         {{"ADS_ANDROID", {{"BannerAd", "yes"}}}},
         "member BannerAd is not true or false"},
        {"text nested 60,000 deep",
         {{"ADS_ANDROID", std::string(deep, '[') + std::string(deep, ']')}},
         "cannot be read: nested deeper than 200 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = AdSettings::checkDocument(c.document);
        if (*c.reason == 0) {
            // Acceptance means exactly the empty string. A refusal is matched by a part of its
            // text only, so the surrounding wording may change without breaking the row.
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

}  // namespace
