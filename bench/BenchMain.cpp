// hunt-bench: the Google Benchmark functions of `hunt bench NAME`, which runs this program with the
// words after `bench`. It takes the same options as `hunt bench` (bench/BenchCommand).

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bench/BenchCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return bench::runCommand(argv[0], args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hunt bench: %s\n", e.what());
        return 1;
    }
}
