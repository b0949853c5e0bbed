#pragma once
// A world with the remote configuration, the ad network controller and an object holding the
// game's ad components, as the app wires them.

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AD_Wrapper.h"
#include "game/ads/RemoteConfigHandler.h"
#include "services/ads/AdNetworkController.h"
#include "services/ads/AdsPump.h"
#include "services/consent/AdConsent.h"
#include "services/remoteconfig/RemoteConfig.h"
#include "services/remoteconfig/RemoteConfigPump.h"

namespace ads_testing {

struct AdsSetup {
    bool lowEnd = false;
    bool showAppOpen = false;
    bool showBanner = false;
    bool testMode = true;  // the handler keeps the switches the test sets
    bool consent = false;  // the consent step of the shipped template, after the privacy prompt
};

class AdsFixture : public ::testing::Test {
protected:
    // A session of its own, so that a test may start again from nothing (TearDown, then SetUp).
    void SetUp() override {
        session = std::make_unique<engine::Session>();
        running.emplace(*session);
        engine::Log::setEcho(false);
        engine::Platform::setReachableOverride(true);
        adDef.latency = 0.0;
        adDef.rewardedLength = 0.0;
        adDef.fullScreenLength = 100.0;
    }
    void TearDown() override {
        world.reset();
        ads.reset();
        config.reset();
        running.reset();
        session.reset();
    }

    // Builds the services and the world; `document` stands in for every fetch.
    void start(nlohmann::json document = nlohmann::json::object()) {
        services::RemoteConfigDef def;
        def.fixedDocument = std::move(document);
        config = std::make_unique<services::RemoteConfig>(def);
        services::RemoteConfig::use(config.get());
        ads = std::make_unique<services::AdNetworkController>(adDef);
        // The facade's own rules are under test: the network shows whatever it is asked to.
        ads->setFrequencyCap(services::kNoFrequencyCap);
        services::AdNetworkController::use(ads.get());
        world = std::make_unique<engine::World>();
        world->system<services::RemoteConfigPump>();
        world->system<services::AdsPump>();
    }

    engine::SceneObject* addAdsObject(const AdsSetup& s) {
        auto* o = world->createUnborn("AdsManager");
        auto* h = o->addComponent<game::RemoteConfigHandler>();
        h->isTestMode = s.testMode;
        setSwitches(*h, true);
        auto* w = o->addComponent<game::AD_Wrapper>();
        w->isLowEndDevice = s.lowEnd;
        w->showAppOpen = s.showAppOpen;
        w->showBanner = s.showBanner;
        if (s.consent) {
            consent = o->addComponent<services::AdConsent>();
            consent->askAfter = "AcceptPrivacy";
            w->consent = consent;
        }
        world->enter(o);
        handler = h;
        wrapper = w;
        return o;
    }

    // RemoveAds is cleared whichever value is passed, so a test that wants it on sets it
    // afterwards.
    static void setSwitches(game::RemoteConfigHandler& h, bool on) {
        h.BannerAd = on;
        h.InterstitialAd = on;
        h.RewardedAd = on;
        h.RewardedInterstitialAd = on;
        h.AppOpenAd = on;
        h.MRECAd = on;
        h.RemoveAds = false;
    }

    // Starts the SDK now instead of 2 s after creation, and lets the first loads finish.
    void initializeNow() {
        wrapper->InitializeADS();
        ads->waitForInitReport();
        frames(2);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }
    // Adding 0.5 rounds to the nearest frame: 1.9 s gives 114 frames, even if the product falls
    // just short of 114.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    bool placed(services::AdKind kind) const {
        for (const auto& p : ads->placed())
            if (p.kind == kind) return true;
        return false;
    }
    bool showing(services::AdKind kind) const { return ads->showing() && ads->showing()->kind == kind; }

    std::unique_ptr<engine::Session> session;
    std::optional<engine::Session::Scope> running;
    services::TestAdDef adDef;
    std::unique_ptr<services::RemoteConfig> config;
    std::unique_ptr<services::AdNetworkController> ads;
    std::unique_ptr<engine::World> world;
    game::RemoteConfigHandler* handler = nullptr;
    game::AD_Wrapper* wrapper = nullptr;
    services::AdConsent* consent = nullptr;
};

}  // namespace ads_testing
