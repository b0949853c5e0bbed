/*
 * Checks that counters stop at the int32 limits, first as plain arithmetic and then through the
 * store that Prefs currently uses, where the new total is both saved and returned.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

TEST(StoredCount, SumsStopAtTheLimitsInsteadOfWrapping) {
    struct Case {
        std::int32_t value;
        std::int64_t amount;
        std::int32_t expected;
    };
    // For example, kMax - 150 + 199 would be 49 past the top and stays at kMax. Merely cutting the
    // 64-bit sum of -5 and kHuge down to 32 bits would give -6.
    const Case cases[] = {
        {1500, 199, 1699}, {kMax - 150, 199, kMax},  // a kill near the top
        {kMax, 1, kMax},   {kMax, -1, kMax - 1},
        {kMin, -1, kMin},  // a grenade thrown from a count already at the bottom
        {0, -1, -1},       {-5, kHuge, kMax},
        {5, -kHuge, kMin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::saturatingAdd(c.value, c.amount), c.expected) << c.value << " + " << c.amount;
}

TEST(StoredCount, AddsToTheStoredKeyAndAnAbsentKeyCountsFromZero) {
    engine::PrefStore store;
    engine::Prefs::use(&store);
    store.setInt("score", kMax - 10);
    EXPECT_EQ(engine::addToStoredCount("score", 200), kMax);
    EXPECT_EQ(store.getInt("score"), kMax);
    EXPECT_EQ(engine::addToStoredCount("grenade", 3), 3);
    EXPECT_EQ(store.getInt("grenade"), 3);
    // The store is a local variable, so Prefs must let go of it before the test returns.
    engine::Prefs::use(nullptr);
}

}  // namespace
