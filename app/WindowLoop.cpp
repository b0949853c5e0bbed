#include "app/WindowLoop.h"

#include <cstdio>

namespace app {

int runWindowed(const Options&) {
    std::fprintf(stderr, "hunt: this build has no window yet; run with --headless\n");
    return 1;
}

}  // namespace app
