/*
 * Checks the log's line cap, where kept and dropped lines must add up to what was written, and its
 * flag for a failed file write.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

using engine::Log;

TEST(Log, ACappedCaptureKeepsTheLatestLinesAndCountsTheRest) {
    Log::setEcho(false);
    Log::setCaptureLimit(10);
    for (int i = 0; i < 25; ++i) Log::info("line " + std::to_string(i));
    EXPECT_LE(Log::lines().size(), 10u);
    EXPECT_EQ(Log::lines().back(), "line 24");
    EXPECT_EQ(Log::droppedLines() + Log::lines().size(), 25u);
    Log::clear();
    EXPECT_EQ(Log::droppedLines(), 0u);
}

TEST(Log, AFileThatCannotBeWrittenIsNoticed) {
    // On Linux /dev/full opens normally and fails on write, so setFile succeeds and the flag rises
    // only at the first line.
    ASSERT_TRUE(Log::setFile("/dev/full"));
    Log::setEcho(true);
    Log::info("this line has nowhere to go");
    EXPECT_TRUE(Log::fileWriteFailed());
    Log::setEcho(false);
    ASSERT_TRUE(Log::setFile(""));
    EXPECT_FALSE(Log::fileWriteFailed());
}
