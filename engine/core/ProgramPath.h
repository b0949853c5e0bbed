#pragma once
// The running program's own file.

#include <filesystem>

namespace engine {

// Where the running program's file is, however it was started (argv[0] may be a bare name found
// on PATH, or a relative path); empty when the system does not say.
std::filesystem::path programPath();

}  // namespace engine
