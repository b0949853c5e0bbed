/*
 * Checks which addresses Platform agrees to open, how the reachability override acts, and when the
 * busy indicator goes away. Platform is used through static calls, so what one test sets can carry
 * over into the next within the same process.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/BusyIndicatorSystem.h"
#include "engine/platform/Platform.h"

namespace {

class EmptyScenes : public engine::SceneLoader {
public:
    // Accepts whatever name is asked for and adds nothing to the world, so a load always succeeds.
    bool build(engine::World&, const std::string& name, std::string& sceneName) override {
        sceneName = name;
        return true;
    }
};

TEST(Platform, OnlyPlainWebAddressesAreOpened) {
    engine::Log::setEcho(false);
    engine::Platform::setHeadless(true);
    EXPECT_TRUE(engine::Platform::openUrl("https://hunt-game.example/privacy"));
    EXPECT_TRUE(engine::Platform::openUrl("http://hunt-game.example/store?id=1"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a.example/x y", "-https://x",
                            "https://a.example/\n--help", ""}) {
        EXPECT_FALSE(engine::Platform::openUrl(bad)) << bad;
    }
    // Only the two accepted addresses are recorded; the refused ones leave no trace.
    EXPECT_EQ(engine::Platform::openedUrls().size(), 2u);
}

TEST(Platform, ReachabilityFollowsTheOverride) {
    engine::Platform::setReachableOverride(false);
    EXPECT_FALSE(engine::Platform::internetReachable());
    engine::Platform::setReachableOverride(true);
    EXPECT_TRUE(engine::Platform::internetReachable());
    // Clears the override so that it does not reach later tests.
    engine::Platform::setReachableOverride(std::nullopt);
}

TEST(Platform, BusyIndicatorGoesHalfASecondAfterTheNextLoad) {
    engine::World world;
    EmptyScenes scenes;
    world.setSceneLoader(&scenes);
    world.system<engine::BusyIndicatorSystem>();
    world.step(1.0 / 60);
    engine::Platform::setBusyStyle(engine::Platform::BusyStyle::Large);
    engine::Platform::startBusyIndicator();
    for (int i = 0; i < 120; ++i) world.step(1.0 / 60);
    EXPECT_TRUE(engine::Platform::busyIndicatorShown());  // no load yet: it stays
    world.loadScene("Next");
    world.step(1.0 / 60);
    // 25 steps are about 0.42 s and the 10 after them make 0.58 s, so the two checks lie on either
    // side of the half second.
    for (int i = 0; i < 25; ++i) world.step(1.0 / 60);
    EXPECT_TRUE(engine::Platform::busyIndicatorShown());
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
    EXPECT_FALSE(engine::Platform::busyIndicatorShown());
}

}  // namespace
