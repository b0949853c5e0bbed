/*
 * Swaps the running process for the benchmark program beside the game's own binary and hands it
 * the caller's words; every path that returns gives 1 after a message on stderr.
 */
#include "app/BenchCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ProgramPath.h"

namespace app {

int runBenchCommand(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path bench = engine::programPath().parent_path() / "hunt-bench";
    if (!fs::is_regular_file(bench, ec)) {
        std::fprintf(stderr,
                     "hunt bench: %s is missing: this build has no benchmarks (Google Benchmark, the Debian "
                     "package libbenchmark-dev, was not found when it was configured, or only the target hunt "
                     "was built: build hunt-bench too)\n",
                     bench.c_str());
        return 1;
    }
    std::string program = bench.string();
    std::vector<std::string> words = args;
    // These pointers lead into `program` and `words`, so neither may change or go away before
    // execv.
    std::vector<char*> argv = {program.data()};
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Text still in stdio buffers would be lost when the process image is replaced.
    std::fflush(nullptr);
    execv(program.c_str(), argv.data());
    // execv comes back only on failure, with the reason in errno.
    std::fprintf(stderr, "hunt bench: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace app
