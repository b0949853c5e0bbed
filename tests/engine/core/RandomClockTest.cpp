/*
 * Exercises the seeded random generator and the settable clock. Both keep static state, so the
 * tests seed or set them before relying on a value. Ranges are checked by drawing many samples.
 * Clock results are mostly compared as formatted text, which also puts parse and format to the
 * test, and refused steps must leave the time as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <glm/geometric.hpp>

namespace {

TEST(Random, RangesKeepTheirEndsAndTheSeedReplays) {
    engine::Random::seed(7);
    bool sawLow = false, sawHigh = false;
    // With 100 possible integers, 20000 draws give each about 200 hits, so missing 100 or 199
    // would point to a wrong range, not bad luck. The fixed seed keeps the outcome the same from
    // run to run.
    for (int i = 0; i < 20000; ++i) {
        const int v = engine::Random::range(100, 200);
        ASSERT_GE(v, 100);
        ASSERT_LT(v, 200);
        sawLow |= v == 100;
        sawHigh |= v == 199;
        // The float range may return its upper end, unlike the integer one, where 199 is the
        // highest result for 200.
        const float f = engine::Random::range(20.f, 60.f);
        ASSERT_GE(f, 20.f);
        ASSERT_LE(f, 60.f);
        const glm::vec3 p = engine::Random::insideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty integer range gives its low end instead of failing.
    EXPECT_EQ(engine::Random::range(5, 5), 5);
    engine::Random::seed(42);
    const int a = engine::Random::range(0, 1000000);
    engine::Random::seed(42);
    EXPECT_EQ(engine::Random::range(0, 1000000), a);
}

TEST(Clock, ParsesFormatsAndCountsTicks) {
    auto t = engine::Clock::parse("2026-12-24T10:00:00");
    ASSERT_TRUE(t);
    EXPECT_EQ(engine::Clock::format(*t), "2026-12-24T10:00:00");
    EXPECT_TRUE(engine::Clock::parse("2026-12-24 10:00:00.5"));
    for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00", "2026-02-30T00:00:00", "2026-12-24T25:00:00",
                            "2026-12-24T10:00:00Z"}) {
        EXPECT_FALSE(engine::Clock::parse(bad)) << bad;
    }
    // 0001-01-01 is tick 0; one day is 864 000 000 000 ticks.
    EXPECT_EQ(engine::Clock::ticks(*engine::Clock::parse("0001-01-01T00:00:00")), 0u);
    // A day has 86400 seconds, so a second is 10 000 000 ticks and a tick is 100 ns.
    EXPECT_EQ(engine::Clock::ticks(*engine::Clock::parse("0001-01-02T00:00:00")), 864000000000ull);
    EXPECT_EQ(engine::Clock::fromTicks(engine::Clock::ticks(*t)), *t);
}

TEST(Clock, SetClockRunsOnWithGameTimeAndCanBeMoved) {
    engine::Clock::set(*engine::Clock::parse("2026-12-24T10:00:00"));
    engine::Time::advance(30.0);
    engine::Clock::advance(3600);
    // Both ways of moving time add up: 10:00:00 plus 30 s of game time plus 3600 s is 11:00:30.
    EXPECT_EQ(engine::Clock::format(engine::Clock::now()), "2026-12-24T11:00:30");
}

}  // namespace

TEST(Clock, RefusesStepsThatAreNotNumbersOrTooLarge) {
    // Converting 1e300 seconds to microseconds was undefined behaviour.
    engine::Clock::set(*engine::Clock::parse("2026-12-24T10:00:00"));
    const auto before = engine::Clock::now();
    // The last value is finite and only a little too large: 1.1e10 s is about 348 years, past the
    // largest step of about 317.
    for (double bad : {1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity(), 1.1e10})
        EXPECT_FALSE(engine::Clock::advance(bad)) << bad;
    EXPECT_EQ(engine::Clock::format(engine::Clock::now()), engine::Clock::format(before));
    EXPECT_TRUE(engine::Clock::advance(86400.0 * 365));
}

// Steps add up: a scenario may repeat the largest step as often as it likes, and the clock stays
// a date that can be written and read back, never a wrapped count.
TEST(Clock, RepeatedLargestStepsStopAtTheEndsOfTheCalendar) {
    // Each direction stops within one step (about 317 years) of its end of the calendar.
    struct Case {
        double step;
        const char* from;  // formatted dates compare as text
        const char* to;
    };
    const Case cases[] = {{engine::Clock::kMaxAdvance, "9682-", "9999-12-31T23:59:59"},
                          {-engine::Clock::kMaxAdvance, "0001-01-01T00:00:00", "0318-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        engine::Clock::set(*engine::Clock::parse("2026-12-24T10:00:00"));
        int taken = 0;
        // An accepted step adds 1 and a refused one 0. Forward from 2026 there is room for about
        // 25 steps of 317 years, backward for about 6, so both counts stay under 30.
        for (int i = 0; i < 1000; ++i) taken += engine::Clock::advance(c.step);
        EXPECT_GT(taken, 0);
        EXPECT_LT(taken, 30) << "the rest are refused";
        const std::string at = engine::Clock::format(engine::Clock::now());
        // Text order matches date order because years are padded to four digits. A bare prefix
        // sorts before the dates it begins, so "9682-" admits that whole year as a lower bound,
        // while "0318-" as an upper bound admits nothing later than 0317.
        EXPECT_GE(at, c.from);
        EXPECT_LE(at, c.to);
        EXPECT_TRUE(engine::Clock::parse(at)) << at;
        EXPECT_TRUE(engine::Clock::advance(-c.step)) << "a step back toward today still works";
    }
    for (const char* outside : {"0000-12-31T23:59:59", "-001-01-01T00:00:00"})
        EXPECT_FALSE(engine::Clock::parse(outside)) << outside;
}
