/*
 * TempDirTest gives each test its own folder and the paths of the main and backup file, but
 * creates neither file, so a test starts from a fresh install unless it writes one.
 */
#pragma once
// A temporary folder per test and small file helpers for the store tests.

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace prefs_test {

namespace fs = std::filesystem;

inline fs::path makeTempDir() {
    // mkdtemp replaces the six X in place, so it needs a writable buffer and not a temporary's
    // c_str().
    std::string tmpl = (fs::temp_directory_path() / "hunt-prefs-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    return fs::path(made);
}

inline void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A missing file reads as an empty string, so compare with non-empty text when existence matters.
inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline size_t prefsLogLines() {
    size_t n = 0;
    for (const auto& line : engine::Log::lines())
        if (line.find("prefs: ") != std::string::npos) ++n;
    return n;
}

inline std::string lastLogLine() {
    const auto& l = engine::Log::lines();
    return l.empty() ? std::string() : l.back();
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        dir_ = makeTempDir();
        file_ = dir_ / "prefs.json";
        bak_ = dir_ / "prefs.json.bak";
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
    fs::path bak_;
};

}  // namespace prefs_test
