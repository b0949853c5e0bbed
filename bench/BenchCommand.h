#pragma once
// `hunt bench NAME ...`: the benchmarks' own command line, run on every word after "bench".

#include <string>
#include <vector>

namespace bench {

std::string usage();
// Parses `args` (the words after "bench") and runs the benchmarks named NAME/...; the exit code:
// 2 for an unknown option or a stray argument, 1 for a bad value or no such benchmark.
int runCommand(const char* argv0, const std::vector<std::string>& args);

}  // namespace bench
