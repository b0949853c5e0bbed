#include "app/BenchCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

int runBenchCommand(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The binary's own folder, wherever it was started from (argv[0] may be a bare name on PATH).
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::weakly_canonical(argv[0], ec);
    const fs::path bench = self.parent_path() / "hunt-bench";
    if (!fs::is_regular_file(bench, ec)) {
        std::fprintf(stderr,
                     "hunt bench: %s is missing: this build has no benchmarks (Google Benchmark, the Debian "
                     "package libbenchmark-dev, was not found when it was configured)\n",
                     bench.c_str());
        return 1;
    }
    std::string program = bench.string();
    std::vector<char*> args = {program.data()};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);  // argv[1] is "bench"
    args.push_back(nullptr);
    std::fflush(nullptr);
    execv(program.c_str(), args.data());
    std::fprintf(stderr, "hunt bench: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace app
