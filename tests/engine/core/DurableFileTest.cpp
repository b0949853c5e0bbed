#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DurableFile.h"

namespace {
namespace fs = std::filesystem;
using engine::DurableFile;

class DurableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hunt-durable-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string readText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Names in the folder other than `except`.
    size_t strayFiles(const std::vector<std::string>& except) const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const auto name = e.path().filename().string();
            n += std::find(except.begin(), except.end(), name) == except.end();
        }
        return n;
    }

    fs::path dir_;
};

TEST_F(DurableFileTest, ReplacesTheFileAndLeavesNothingBeside) {
    const fs::path target = dir_ / "sub" / "cache.json";  // the folder is made on the way
    std::string error;
    ASSERT_TRUE(DurableFile::write(target, "first", error)) << error;
    ASSERT_TRUE(DurableFile::write(target, "second", error)) << error;
    EXPECT_EQ(readText(target), "second");

    // A staged content that is never committed leaves the old file as it was, and no temporary.
    {
        DurableFile staged(target);
        ASSERT_TRUE(staged.stage("third"));
        EXPECT_TRUE(fs::exists(staged.temporary()));
    }
    EXPECT_EQ(readText(target), "second");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_ / "sub")) ++files;
    EXPECT_EQ(files, 1u);
}

// Whatever another user planted at the names a writer may pick (links to a file outside, a
// leftover) is never written through: the writer takes another name.
TEST_F(DurableFileTest, NeverWritesThroughALinkAtItsTemporaryName) {
    const fs::path target = dir_ / "cache.json";
    const fs::path outside = dir_ / "outside.txt";
    std::ofstream(outside) << "not yours";
    // The names are counted: learn the next ones and plant a link at each of them.
    const std::string probe = DurableFile::temporaryName(target).string();
    const unsigned long next = std::stoul(probe.substr(probe.rfind('.') + 1)) + 1;
    const std::string stem = probe.substr(0, probe.rfind('.') + 1);
    std::vector<std::string> planted;
    for (unsigned long n = next; n < next + 5; ++n) {
        fs::create_symlink(outside, stem + std::to_string(n));
        planted.push_back(fs::path(stem + std::to_string(n)).filename().string());
    }
    fs::create_symlink(outside, target.string() + ".tmp");  // the fixed name of older builds
    planted.push_back("cache.json.tmp");

    std::string error;
    ASSERT_TRUE(DurableFile::write(target, "fetched", error)) << error;
    EXPECT_EQ(readText(outside), "not yours");
    EXPECT_EQ(readText(target), "fetched");
    for (const auto& name : planted) EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
    planted.push_back("cache.json");
    planted.push_back("outside.txt");
    EXPECT_EQ(strayFiles(planted), 0u);
}

// Only a regular file is replaced: a folder, a pipe or a socket stays what it is, with the reason.
TEST_F(DurableFileTest, RefusesToReplaceWhatIsNotAFile) {
    const fs::path folder = dir_ / "folder";
    const fs::path pipe = dir_ / "pipe";
    const fs::path socketPath = dir_ / "socket";
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::pair<fs::path, const char*> cases[] = {
        {folder, "a folder"}, {pipe, "a named pipe"}, {socketPath, "a socket"}};
    for (const auto& [path, kind] : cases) {
        SCOPED_TRACE(kind);
        DurableFile file(path);
        EXPECT_FALSE(file.write("data"));
        EXPECT_EQ(file.failedStep(), DurableFile::Step::Refused);
        EXPECT_NE(file.error().find(std::string("is ") + kind), std::string::npos) << file.error();
        EXPECT_EQ(DurableFile::kindOf(path), kind);
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(socketPath));
    ::close(sock);
    EXPECT_EQ(strayFiles({"folder", "pipe", "socket"}), 0u);
}

// Reading never waits on a pipe and refuses what could not be ours.
TEST_F(DurableFileTest, ReadsRegularFilesOnlyWithinTheirLimit) {
    using Status = DurableFile::ReadResult::Status;
    std::ofstream(dir_ / "small") << "{}";
    std::ofstream(dir_ / "big") << std::string(2000, 'x');
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        Status status;
        const char* error;
    };
    const Case cases[] = {
        {"small", Status::Ok, ""},
        {"missing", Status::Missing, ""},
        {"big", Status::Failed, "is larger than 1000 bytes"},
        {"pipe", Status::Failed, "is a named pipe"},
        {".", Status::Failed, "a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = DurableFile::read(dir_ / c.name, 1000);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        if (c.status == Status::Ok) {
            EXPECT_EQ(r.text, "{}");
        }
    }
}

// Writers of one process (or several) never collide on a name: every write succeeds and the
// file is always one whole version.
TEST_F(DurableFileTest, ConcurrentWritersEachSucceedAndTheFileIsOneWholeVersion) {
    const fs::path target = dir_ / "remote_config.json";
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            const std::string content = std::string(4096, static_cast<char>('a' + w));
            for (int i = 0; i < 50; ++i) {
                std::string error;
                if (!DurableFile::write(target, content, error)) ++failures;
                const std::string seen = readText(target);
                if (seen.size() != 4096 || seen.find_first_not_of(seen[0]) != std::string::npos) ++failures;
            }
        });
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(strayFiles({"remote_config.json"}), 0u);
}

}  // namespace
