// The bot and a full-screen advert: it waits for the close button (a rewarded advert: for the
// reward), presses it, and presses nothing under the advert meanwhile.

#include <gtest/gtest.h>

#include "app/MenuWalker.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "services/ads/AdNetworkController.h"

namespace app {
namespace {

TEST(MenuWalkerTest, AFullScreenAdvertIsClosedAsAPlayerWouldAndNothingUnderItIsPressed) {
    engine::Log::setEcho(false);
    engine::World world;
    auto* play = world.createObject("Play")->addComponent<engine::Button>();
    play->onClick.push_back({{}, "MainMenuUI", "btn_Play", {}});

    services::TestAdDef def;
    def.latency = 0.0;
    def.interactive = true;  // as in the window: nobody closes it but the bot
    services::AdNetworkController ads(def);
    ads.setFrequencyCap(services::kNoFrequencyCap);  // two full-screen adverts in a row
    services::AdNetworkController::use(&ads);
    ads.initialize({});
    ads.waitForInitReport();
    ads.setEventsOnMainThread();
    double now = 0.0;
    auto tick = [&](double seconds) {
        now += seconds;
        ads.update(now);
    };
    MenuWalker walker;

    struct Case {
        services::AdKind kind;
        double waitsFor;  // seconds until the bot may close it
        const char* closed;
    };
    const Case cases[] = {
        {services::AdKind::Interstitial, def.closeButtonDelay, "bot: closes the interstitial advert"},
        {services::AdKind::Rewarded, def.rewardedLength, "bot: closes the rewarded advert"},
    };
    int rewards = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(services::toString(c.kind));
        if (c.kind == services::AdKind::Interstitial) {
            ads.loadInterstitial();
            tick(0.1);
            ads.showInterstitial();
        } else {
            ads.loadRewarded();
            tick(0.1);
            ads.showRewarded([&] { ++rewards; });
        }
        tick(0.1);
        ASSERT_TRUE(ads.showing());
        EXPECT_TRUE(walker.step(world));
        tick(c.waitsFor - 0.3);
        EXPECT_TRUE(walker.step(world));
        EXPECT_TRUE(ads.showing()) << "not yet closable, or the reward not yet earned";
        tick(0.3);
        EXPECT_TRUE(walker.step(world));
        tick(0.1);
        EXPECT_FALSE(ads.showing());
        EXPECT_EQ(engine::Log::count(c.closed), 1u);
    }
    EXPECT_EQ(rewards, 1) << "watched to the end";
    EXPECT_FALSE(engine::Log::contains("bot: presses Play")) << "nothing under an advert is pressed";
    walker.step(world);
    walker.step(world);
    EXPECT_TRUE(engine::Log::contains("bot: presses Play")) << "and it goes on once the advert is closed";
    services::AdNetworkController::use(nullptr);
}

}  // namespace
}  // namespace app
