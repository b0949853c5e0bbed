// The window's frame figures: a line once a second of frames, and the run in the report.

#include <gtest/gtest.h>

#include "app/FrameFigures.h"

namespace {

using app::FrameFigures;

TEST(FrameFigures, NinetyNinthPercentileIsTheNearestRank) {
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(double(101 - i));  // 100 .. 1, unsorted
    EXPECT_DOUBLE_EQ(FrameFigures::percentile99(hundred), 99.0);
    EXPECT_DOUBLE_EQ(FrameFigures::percentile99({4.0}), 4.0);
    EXPECT_DOUBLE_EQ(FrameFigures::percentile99({1, 1, 1, 1, 50}), 50.0);  // one spike in a few frames shows
    EXPECT_DOUBLE_EQ(FrameFigures::percentile99({}), 0.0);
}

TEST(FrameFigures, SumsUpEachSecondAndTheWholeRun) {
    FrameFigures f;
    std::vector<std::string> lines;
    // 32 frames a second (a step exact in binary) of 10 ms, one of 40 ms in the first second; the
    // frame that ends a second is counted in it.
    for (int i = 0; i <= 70; ++i) {
        const app::FrameSample s{.busyMs = i == 7 ? 40.0 : 10.0,
                                 .drawCalls = i <= 32 ? 100 : 200,
                                 .triangles = 5000,
                                 .renderScale = 0.5f,
                                 .quality = "auto, low"};
        if (auto line = f.add(s, 10.0 + i / 32.0)) lines.push_back(*line);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("33 fps"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("99th percentile 40.00 ms"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("render scale 0.50 (auto, low)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("99th percentile 10.00 ms"), std::string::npos) << lines[1];
    const auto report = f.report();
    ASSERT_EQ(report["seconds"].size(), 2u);
    EXPECT_EQ(report["seconds"][0]["drawCalls"], 100);
    EXPECT_EQ(report["seconds"][1]["drawCalls"], 200);
    EXPECT_EQ(report["run"]["frames"], 71);
    EXPECT_EQ(report["run"]["triangles"], 5000);
    EXPECT_NEAR(report["run"]["fps"].get<double>(), 71.0 / (70.0 / 32.0), 0.01);
    EXPECT_EQ(report["run"]["quality"], "auto, low");
}

}  // namespace
