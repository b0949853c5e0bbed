// The window's frame cap: frames start no closer than 1 / max fps, and a stall is not made up for
// with a burst of frames.

#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace app {
namespace {

TEST(FramePacerTest, SleepsTheRestOfEachFrameAndNeverCatchesUpAfterAStall) {
    FramePacer pacer(50.0);  // 20 ms frames
    double t = 0.0;
    EXPECT_EQ(pacer.sleepBefore(t), 0.0);
    t += 0.005;  // a 5 ms frame
    EXPECT_NEAR(pacer.sleepBefore(t), 0.015, 1e-9);
    t = 0.020 + 0.007;  // slept, then a 7 ms frame
    EXPECT_NEAR(pacer.sleepBefore(t), 0.013, 1e-9);
    t = 0.040 + 0.100;  // a stall of 100 ms
    EXPECT_EQ(pacer.sleepBefore(t), 0.0);
    t += 0.002;  // the next short frame still waits out a whole frame from the stall's end
    EXPECT_NEAR(pacer.sleepBefore(t), 0.018, 1e-9);
}

TEST(FramePacerTest, NoCapNeverSleeps) {
    FramePacer pacer(0.0);
    EXPECT_EQ(pacer.sleepBefore(0.0), 0.0);
    EXPECT_EQ(pacer.sleepBefore(0.0001), 0.0);
}

}  // namespace
}  // namespace app
