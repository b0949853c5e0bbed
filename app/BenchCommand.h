#pragma once
// `hunt bench`: the benchmarks live in their own program, hunt-bench beside the game binary, so
// the game does not carry Google Benchmark.

namespace app {

// Replaces this process with hunt-bench and the words after `bench`; returns only when that
// program is missing or cannot be started, with the reason on stderr.
int runBenchCommand(int argc, char** argv);

}  // namespace app
