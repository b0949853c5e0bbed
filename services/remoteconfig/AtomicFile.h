#pragma once
// Replaces a file so that a crash leaves either the old content or the new, never a torn file:
// write a temporary beside it, fsync, rename over, fsync the folder.

#include <filesystem>
#include <string>

namespace services {

bool writeFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& error);

}  // namespace services
