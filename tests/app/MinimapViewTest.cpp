/*
 * Checks how minimapPoint turns a marker's offset from the player and the player's yaw into a
 * pixel offset from the map's centre. A table of cases runs with the default range and radius, a
 * second test passes its own, and the last covers input that yields no point at all.
 */
#include "app/MinimapView.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using app::minimapPoint;
using app::MinimapViewDef;

struct Case {
    const char* what;
    glm::vec3 offset;    // metres, marker minus player
    // Positive yaw turns from +Z towards +X, so 90 faces +X.
    float yaw;           // degrees
    glm::vec2 expected;  // pixels, y down
    // True only beyond the range: a marker at exactly 60 m lands on the rim with this still false.
    bool clamped;
};

// Radius 80 px over 60 m: 30 m is 40 px.
const Case kCases[] = {
    {"on the player", {0, 0, 0}, 0.f, {0, 0}, false},
    {"ahead at yaw 0 is up", {0, 0, 30}, 0.f, {0, -40}, false},
    {"+X at yaw 0 is right", {30, 0, 0}, 0.f, {40, 0}, false},
    {"behind is down", {0, 0, -30}, 0.f, {0, 40}, false},
    {"facing +X, +X is up", {30, 0, 0}, 90.f, {0, -40}, false},
    {"facing +X, +Z is left", {0, 0, 30}, 90.f, {-40, 0}, false},
    {"facing -X, +Z is right", {0, 0, 30}, -90.f, {40, 0}, false},
    {"a full turn changes nothing", {30, 0, 0}, 360.f, {40, 0}, false},
    {"facing -Z, +Z is down", {0, 0, 30}, 180.f, {0, 40}, false},
    {"height is ignored", {0, 50, 30}, 0.f, {0, -40}, false},
    {"exactly at range stays on the rim unclamped", {0, 0, 60}, 0.f, {0, -80}, false},
    {"far ahead is held on the rim", {0, 0, 120}, 0.f, {0, -80}, true},
    {"far diagonal keeps its direction", {100, 0, 100}, 0.f, {80 / std::sqrt(2.f), -80 / std::sqrt(2.f)}, true},
};

TEST(MinimapView, PlacesMarkersRelativeToTheFacing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto p = minimapPoint(c.offset, c.yaw);
        // Stops before an empty optional is dereferenced; it also ends the test, so later cases do
        // not run.
        ASSERT_TRUE(p.has_value());
        // The tolerance absorbs float rounding, as in the far diagonal, where each axis is 80 /
        // sqrt(2), about 56.57.
        EXPECT_NEAR(p->offset.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p->offset.y, c.expected.y, 1e-3f);
        EXPECT_EQ(p->clamped, c.clamped);
    }
}

TEST(MinimapView, ScalesWithTheGivenRangeAndRadius) {
    // 160 px over 20 m is 8 px per metre, so 10 m ahead is 80 px up.
    const MinimapViewDef def{.range = 20.f, .radius = 160.f};
    const auto near = minimapPoint({0, 0, 10}, 0.f, def);
    ASSERT_TRUE(near.has_value());
    EXPECT_NEAR(near->offset.y, -80.f, 1e-3f);
    // 30 m would be 240 px, past the rim, so it is held at 160.
    const auto far = minimapPoint({-30, 0, 0}, 0.f, def);
    ASSERT_TRUE(far.has_value());
    EXPECT_NEAR(far->offset.x, -160.f, 1e-3f);
    EXPECT_TRUE(far->clamped);
}

TEST(MinimapView, RefusesWhatCannotBePlaced) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(minimapPoint({nan, 0, 1}, 0.f));
    EXPECT_FALSE(minimapPoint({0, 0, inf}, 0.f));
    EXPECT_FALSE(minimapPoint({1, 0, 1}, nan));
    // A zero range leaves no scale from metres to pixels.
    EXPECT_FALSE(minimapPoint({1, 0, 1}, 0.f, {.range = 0.f}));
    EXPECT_FALSE(minimapPoint({1, 0, 1}, 0.f, {.range = 60.f, .radius = -1.f}));
    // A bad height does not matter: it is not drawn.
    EXPECT_TRUE(minimapPoint({1, nan, 1}, 0.f));
}

}  // namespace
