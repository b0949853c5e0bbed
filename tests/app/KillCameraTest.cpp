// When the kill camera starts and where it looks: only on the frame a level is won by a recent kill
// shot, for two seconds, along the shot, stopping short of the hit.

#include "app/KillCamera.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Settings.h"

namespace {

const app::KillShotView kShot{{0.f, 1.5f, 0.f}, {0.f, 1.5f, 30.f}, 600};
constexpr double kShotAt = 10.0;  // when the kill shot is first seen

TEST(KillCamera, StartsOnlyOnTheWinningFrameOfARecentShot) {
    const struct {
        const char* what;
        std::optional<app::KillShotView> shot;
        double wonAt;
        bool switchedOff;
        bool shows;
    } cases[] = {
        {"won two seconds after the kill", kShot, 12.5, false, true},
        {"no shot killed (a countdown, a grenade)", std::nullopt, 12.5, false, false},
        {"the last kill shot long before the win", kShot, 40.0, false, false},
        {"switched off", kShot, 12.5, true, false},
    };
    for (const auto& c : cases) {
        engine::Settings::set("killCamera", !c.switchedOff);
        app::KillCamera camera;
        camera.frame(false, c.shot, kShotAt, "GamePlay");
        camera.frame(false, c.shot, c.wonAt - 0.1, "GamePlay");
        camera.frame(true, c.shot, c.wonAt, "GamePlay");
        EXPECT_EQ(camera.showing(c.wonAt + 0.5), c.shows) << c.what;
    }
}

TEST(KillCamera, FliesTheShotForTwoSecondsAndAKeyEndsIt) {
    app::KillCamera camera;
    camera.frame(false, kShot, 11.0, "GamePlay");
    camera.frame(true, kShot, 12.0, "GamePlay");
    camera.frame(true, kShot, 12.1, "GamePlay");  // still won: no new start
    EXPECT_TRUE(camera.showing(12.0));
    EXPECT_TRUE(camera.showing(13.9));
    EXPECT_FALSE(camera.showing(14.0));
    // The round leaves the muzzle and stops short of the hit, moving on all the while.
    EXPECT_LT(glm::distance(camera.round(12.0), kShot.from), 1e-4f);
    EXPECT_LT(camera.round(13.0).z, camera.round(13.5).z);
    EXPECT_NEAR(camera.round(14.0).z, 30.f - app::KillCamera::kStopShort, 1e-3f);
    // The eye is behind the round, looking at the hit: the hit lies straight ahead (+Z in view).
    const glm::vec4 hit = camera.view(13.0) * glm::vec4(kShot.point, 1.f);
    EXPECT_GT(hit.z, 0.f);
    EXPECT_NEAR(hit.x, 0.f, 1e-3f);
    EXPECT_NEAR(hit.y, 0.f, 1e-3f);
    camera.skip();
    EXPECT_FALSE(camera.showing(13.0));
}

// The record keeps the last kill shot for the whole run: its age counts from when it first came,
// and a later kill shot (another frame) counts afresh.
TEST(KillCamera, AgesEachKillShotFromWhenItCame) {
    app::KillCamera camera;
    camera.frame(false, kShot, 10.0, "GamePlay");
    camera.frame(true, kShot, 30.0, "GamePlay");
    EXPECT_FALSE(camera.showing(30.0)) << "the old shot, still on record, does not start it";
    camera.frame(false, kShot, 31.0, "GamePlay");
    app::KillShotView later = kShot;
    later.frame = 2400;
    camera.frame(false, later, 40.0, "GamePlay");
    camera.frame(true, later, 42.0, "GamePlay");
    EXPECT_TRUE(camera.showing(42.0));
}

// A menu loaded under the shot's view (the level's Next, pressed by the bot) has no animal to show:
// the camera gives way, and a win still standing in the new scene does not start it again.
TEST(KillCamera, EndsWhenItsSceneGoes) {
    app::KillCamera camera;
    camera.frame(false, kShot, 11.0, "GamePlay");
    camera.frame(true, kShot, 12.0, "GamePlay");
    camera.frame(true, kShot, 12.1, "GamePlay");
    EXPECT_TRUE(camera.showing(12.1));
    camera.frame(true, kShot, 12.2, "MainMenu");
    EXPECT_FALSE(camera.showing(12.2));
    camera.frame(true, kShot, 12.3, "MainMenu");
    EXPECT_FALSE(camera.showing(12.3));
}

}  // namespace
