// A process killed at any moment of a flush must leave a file that loads cleanly and holds at
// least the last flush that returned.

#include "engine/prefs/PrefStore.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

using engine::PrefStore;
using namespace prefs_test;

namespace {

constexpr int kKeys = 40;

std::string keyName(int k) { return "k" + std::to_string(k); }
std::string padFor(std::int32_t counter) { return std::string(static_cast<size_t>(counter % 300), 'p'); }

// Runs in the child until killed: every flush writes one consistent generation of all keys,
// and each generation whose flush returned is reported through the pipe.
[[noreturn]] void flushForever(const fs::path& file, int reportFd) {
    try {
        engine::Log::setEcho(false);
        PrefStore s(file);
        std::int32_t counter = s.getInt("counter");
        for (;;) {
            ++counter;
            s.setInt("counter", counter);
            for (int k = 0; k < kKeys; ++k) s.setInt(keyName(k), counter);
            s.setFloat("half", static_cast<float>(counter) * 0.5f);
            s.setString("text", "generation " + std::to_string(counter));
            s.setString("pad", padFor(counter));  // the file size changes every time
            if (!s.flush()) ::_exit(3);
            if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(4);
        }
    } catch (...) {
        ::_exit(2);
    }
}

}  // namespace

// On a memory file system where there is one: a few hundred kills then take seconds, not minutes
// of fsync.
class PrefStoreCrash : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (!fs::is_directory("/dev/shm")) return;
        std::string tmpl = "/dev/shm/hunt-prefs-kill-XXXXXX";
        if (!::mkdtemp(tmpl.data())) return;
        fs::remove_all(dir_);
        dir_ = tmpl;
        file_ = dir_ / "prefs.json";
        bak_ = dir_ / "prefs.json.bak";
    }
};

TEST_F(PrefStoreCrash, KilledDuringFlushesTheFileAlwaysLoadsTheLastReturnedFlush) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 3000);

    std::int32_t lastReported = 0;
    int roundsWithFlushes = 0;
    const auto started = std::chrono::steady_clock::now();
    // A few hundred kills, cut short after 12 s; on a slow or busy machine (sanitizers, tests in
    // parallel on two cores) go on for up to a minute until enough of them caught flushes.
    int rounds = 0;
    for (int round = 0; round < 200 || roundsWithFlushes < 50; ++round, ++rounds) {
        const auto spent = std::chrono::steady_clock::now() - started;
        if (spent > std::chrono::seconds(roundsWithFlushes >= 50 ? 12 : 60)) break;
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            flushForever(file_, fds[1]);
        }
        ::close(fds[1]);
        // Most kills land among flushes already under way; every fourth may come before the first.
        std::int32_t reported = 0;
        bool any = false;
        if (round % 4 != 0) {
            pollfd ready{fds[0], POLLIN, 0};
            if (::poll(&ready, 1, 2000) == 1 && ::read(fds[0], &reported, sizeof reported) == sizeof reported) {
                EXPECT_GT(reported, lastReported);
                lastReported = reported;
                any = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, status " << status;

        while (::read(fds[0], &reported, sizeof reported) == sizeof reported) {
            EXPECT_GT(reported, lastReported);
            lastReported = reported;
            any = true;
        }
        ::close(fds[0]);
        roundsWithFlushes += any;

        engine::Log::clear();
        PrefStore check(file_);
        EXPECT_EQ(prefsLogLines(), 0u) << lastLogLine();
        if (lastReported == 0 && check.lastLoad() == PrefStore::LoadOutcome::Fresh) continue;
        ASSERT_EQ(check.lastLoad(), PrefStore::LoadOutcome::Main);

        // At most one generation past the last report: its flush finished, its report did not.
        const std::int32_t counter = check.getInt("counter");
        ASSERT_GE(counter, lastReported);
        ASSERT_LE(counter, lastReported + 1);
        lastReported = counter;  // the next child goes on from what is on disk
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(check.getInt(keyName(k)), counter) << keyName(k);
        ASSERT_EQ(check.getFloat("half"), static_cast<float>(counter) * 0.5f);
        ASSERT_EQ(check.getString("text"), "generation " + std::to_string(counter));
        ASSERT_EQ(check.getString("pad"), padFor(counter));

        if (fs::exists(bak_)) {
            PrefStore backup(bak_);
            EXPECT_EQ(backup.lastLoad(), PrefStore::LoadOutcome::Main);
            EXPECT_LE(backup.getInt("counter"), counter);
            EXPECT_EQ(prefsLogLines(), 0u) << lastLogLine();
        }
    }
    // The kills must have landed while flushes were going on, or the test proved nothing.
    EXPECT_GE(roundsWithFlushes, 50) << "of " << rounds << " rounds";
}
