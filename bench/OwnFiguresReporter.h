#pragma once
// Hands Google Benchmark's rows on to another reporter, with the `own_...` counters of the
// aggregate rows (--benchmark_repetitions) set to their final figure over every repetition:
// averaged, as Google Benchmark would, they would mix the figures of the first runs in.

#include <benchmark/benchmark.h>

namespace bench {

class OwnFiguresReporter : public benchmark::BenchmarkReporter {
public:
    explicit OwnFiguresReporter(benchmark::BenchmarkReporter& out) : out_(out) {}
    // Google Benchmark points this reporter's streams at its file (--benchmark_out); the one it hands on to writes
    // there.
    bool ReportContext(const Context& context) override {
        out_.SetOutputStream(&GetOutputStream());
        out_.SetErrorStream(&GetErrorStream());
        return out_.ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override { out_.Finalize(); }

private:
    benchmark::BenchmarkReporter& out_;
};

}  // namespace bench
