#pragma once
// `hunt bench`: the benchmarks live in their own program, hunt-bench beside the game binary, so
// the game does not carry Google Benchmark.

#include <string>
#include <vector>

namespace app {

// Replaces this process with hunt-bench and `args` (the words after `bench`); returns only when
// that program is missing or cannot be started, with the reason on stderr.
int runBenchCommand(const std::vector<std::string>& args);

}  // namespace app
