// What the frame benchmarks report: the per-unit figure is the JSON line's in the console too, and
// the aggregate rows of repeated runs carry the final "own" figures, not an average of running ones.

#include <gtest/gtest.h>

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/FrameStats.h"
#include "bench/OwnFiguresReporter.h"

namespace {

class Rows : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override { rows.insert(rows.end(), runs.begin(), runs.end()); }
    std::vector<Run> rows;
};

int repetition = 0;

// The first frame is the heavy one, and lighter in every run: the frame's fastest run so far, and
// with it the own worst frame, falls from run to run.
void shrinkingFirstFrame(benchmark::State& state) {
    ++repetition;
    bench::FrameStats stats;
    int frame = 0;
    for (auto _ : state) {
        stats.begin();
        const long work = frame++ == 0 ? 3'000'000 / repetition : 1000;
        double sum = 0;
        for (long i = 0; i < work; ++i) benchmark::DoNotOptimize(sum += static_cast<double>(i));
        stats.end();
    }
    stats.report(state, "test/shrinking", 10, "per_unit_us");
}

double counter(const benchmark::BenchmarkReporter::Run& row, const std::string& name) {
    auto it = row.counters.find(name);
    return it == row.counters.end() ? -1.0 : it->second.value;
}

TEST(FrameStatsReport, AggregateRowsOfRepeatedRunsCarryTheFinalOwnWorstFrame) {
    benchmark::RegisterBenchmark("test/shrinking", shrinkingFirstFrame)->Iterations(5)->Repetitions(3);
    Rows rows;
    bench::OwnFiguresReporter reporter(rows);
    testing::internal::CaptureStdout();
    benchmark::RunSpecifiedBenchmarks(&reporter, "^test/shrinking/");
    bench::printJsonLines();
    const std::string printed = testing::internal::GetCapturedStdout();
    benchmark::ClearRegisteredBenchmarks();

    std::vector<benchmark::BenchmarkReporter::Run> runs, aggregates;
    for (const auto& r : rows.rows)
        (r.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate ? aggregates : runs).push_back(r);
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_FALSE(aggregates.empty());
    const double final = counter(runs.back(), "own_worst_ms");
    ASSERT_GT(final, 0.0);
    for (const auto& a : aggregates) {
        const double own = counter(a, "own_worst_ms");
        if (a.aggregate_name == "mean" || a.aggregate_name == "median") {
            EXPECT_EQ(own, final) << a.aggregate_name;
        } else if (a.aggregate_name == "stddev") {
            EXPECT_EQ(own, 0.0);
        }
    }

    // The console's per-unit figure is the JSON line's: the frames' wall time.
    std::istringstream lines(printed);
    nlohmann::json line;
    for (std::string text; std::getline(lines, text);)
        if (auto j = nlohmann::json::parse(text, nullptr, false);
            j.is_object() && j.value("bench", "") == "test/shrinking")
            line = j;
    ASSERT_TRUE(line.is_object()) << printed;
    EXPECT_EQ(line["own_worst_ms"].get<double>(), final);
    EXPECT_DOUBLE_EQ(counter(runs.back(), "per_unit_us"), line["per_unit_us"].get<double>());
}

TEST(OwnFiguresReporterStreams, TheReporterItHandsOnToWritesWhereGoogleBenchmarkPointsIt) {
    // With --benchmark_out, Google Benchmark points the outer reporter at the file; the JSON once
    // went to the terminal and the file stayed empty.
    benchmark::JSONReporter json;
    bench::OwnFiguresReporter reporter(json);
    std::ostringstream file;
    reporter.SetOutputStream(&file);
    reporter.SetErrorStream(&file);
    testing::internal::CaptureStdout();
    reporter.ReportContext(benchmark::BenchmarkReporter::Context());
    reporter.Finalize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(file.str().find("\"context\""), std::string::npos) << file.str();
}

}  // namespace
