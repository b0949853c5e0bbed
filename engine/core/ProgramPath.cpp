/*
 * Reads the executable's path from Linux's /proc; a failed read gives an empty path.
 */
#include "engine/core/ProgramPath.h"

#include <system_error>

namespace engine {

std::filesystem::path programPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

}  // namespace engine
