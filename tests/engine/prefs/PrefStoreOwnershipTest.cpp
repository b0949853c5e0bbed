// What the store does when it does not have the file to itself: another process, a path that is
// not a regular file, a disk that refuses the save.

#include "engine/prefs/PrefStore.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::Log;
using engine::PrefStore;
using namespace prefs_test;

namespace {

// Runs `body` in a child process and returns its exit code (or -1 when it died otherwise).
int inChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 2;
        try {
            Log::setEcho(false);
            Log::clear();
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

size_t filesStartingWith(const fs::path& dir, const std::string& prefix) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace

using PrefStoreOwnership = TempDirTest;

TEST_F(PrefStoreOwnership, ASecondProcessOnTheSameFileSaysSoOnceAndNeverWrites) {
    PrefStore owner(file_);
    owner.setInt("score", 100);
    ASSERT_TRUE(owner.flush());
    const std::string before = readText(file_);

    const int code = inChild([&] {
        PrefStore other(file_);
        if (other.getInt("score") != 100) return 10;  // it still reads
        if (other.ownsFile()) return 11;
        other.setInt("score", 999);
        if (other.flush()) return 12;
        other.tick(100.0);
        if (prefsLogLines() != 1) return 13;
        if (lastLogLine().find("is in use by another process; this run will not save") == std::string::npos) return 14;
        if (other.saveProblem().empty()) return 15;
        return 0;  // the destructor must not write either
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readText(file_), before);
    EXPECT_FALSE(fs::exists(bak_));

    // Stores of one process share the lock; once the owner is gone, the next process owns it.
    PrefStore sameProcess(file_);
    EXPECT_TRUE(sameProcess.ownsFile());
    EXPECT_EQ(inChild([&] { return PrefStore(file_).ownsFile() ? 1 : 0; }), 0);
}

TEST_F(PrefStoreOwnership, TheLockIsReleasedWithTheLastStoreAndLeftoverTemporariesCleared) {
    { PrefStore first(file_); }
    writeText(dir_ / "prefs.json.tmp.4242.7", "half written by a killed run");
    writeText(dir_ / "prefs.json.bak.tmp.4242.7", "x");
    EXPECT_EQ(inChild([&] {
                  PrefStore s(file_);
                  s.setInt("level", 3);
                  return s.ownsFile() && s.flush() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(PrefStore(file_).getInt("level"), 3);
    EXPECT_EQ(filesStartingWith(dir_, "prefs.json.tmp"), 0u);
    EXPECT_EQ(filesStartingWith(dir_, "prefs.json.bak.tmp"), 0u);
}

struct NotAFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* kind;
};

void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class PrefStoreRefusal : public TempDirTest, public ::testing::WithParamInterface<NotAFile> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreRefusal,
    ::testing::Values(NotAFile{"Folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
                      // Opening a pipe for reading once waited for a writer for ever.
                      NotAFile{"NamedPipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                               "is a named pipe"},
                      // A device node of our own, never the system's /dev/null (which a faulty run could replace).
                      NotAFile{"Device",
                               [](const fs::path& p) {
                                   if (::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
                                       GTEST_SKIP() << "needs mknod";
                               },
                               "is a device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(PrefStoreRefusal, APathThatIsNotARegularFileIsNeverReadOrReplaced) {
    for (const fs::path& target : {file_, bak_}) {
        SCOPED_TRACE(target.filename().string());
        std::error_code ec;
        fs::remove_all(file_, ec);
        fs::remove_all(bak_, ec);
        Log::clear();
        GetParam().make(target);
        if (IsSkipped()) return;
        const auto type = fs::symlink_status(target).type();
        {
            PrefStore s(file_);
            EXPECT_EQ(s.lastLoad(), PrefStore::LoadOutcome::Empty);
            ASSERT_FALSE(s.refusal().empty());
            EXPECT_NE(s.refusal().find(target.string() + " " + GetParam().kind), std::string::npos) << s.refusal();
            s.setInt("score", 5);
            EXPECT_FALSE(s.flush());
            s.tick(60.0);
            EXPECT_EQ(s.saveProblem(), s.refusal());
        }
        EXPECT_EQ(prefsLogLines(), 1u) << lastLogLine();
        EXPECT_EQ(fs::symlink_status(target).type(), type);
        EXPECT_FALSE(fs::exists(target == file_ ? bak_ : file_));
        EXPECT_EQ(filesStartingWith(dir_, "prefs.json.damaged"), 0u);
    }
}

TEST_F(PrefStoreOwnership, AFailingSaveIsToldOnceAndRetriedWithABackOffUntilItWorks) {
    writeText(dir_ / "blocked", "a file where the folder should be");
    const fs::path file = dir_ / "blocked" / "prefs.json";
    PrefStore s(file);
    s.setInt("score", 5);
    for (int frame = 0; frame < 60 * 60; ++frame) {  // a minute of frames, a write in each
        s.setInt("frame", frame);
        s.tick(1.0 / 60);
    }
    EXPECT_LE(s.failedFlushes(), 6u) << "retries back off instead of coming every few seconds";
    EXPECT_GE(s.failedFlushes(), 3u) << "and keep coming";
    EXPECT_EQ(prefsLogLines(), 1u);
    EXPECT_NE(s.saveProblem().find("cannot save " + file.string()), std::string::npos);

    fs::remove(dir_ / "blocked");
    for (int frame = 0; frame < 60 * 70 && s.dirty(); ++frame) s.tick(1.0 / 60);
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(s.saveProblem().empty());
    EXPECT_TRUE(Log::contains("prefs: saving to " + file.string() + " works again"));
    EXPECT_EQ(PrefStore(file).getInt("score"), 5);
}

TEST_F(PrefStoreOwnership, ADamagedFileIsSetAsideOnceHoweverOftenTheSaveFails) {
    // Larger than the disk allows a new file to grow, so a copy of it fails part-way.
    const std::string damagedText = "{ damaged " + std::string(100, 'x');
    writeText(file_, damagedText);
    const int code = inChild([&] {
        PrefStore s(file_);
        // Like a full disk: no file may grow past a few bytes, while a link still works.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 20;
        s.setInt("score", 1);
        for (int frame = 0; frame < 60 * 60; ++frame) s.tick(1.0 / 60);
        if (!s.dirty()) return 21;
        return static_cast<int>(prefsLogLines());
    });
    EXPECT_EQ(code, 3) << "the damage, the one copy aside and the one failure";
    EXPECT_EQ(filesStartingWith(dir_, "prefs.json.damaged"), 1u);
    EXPECT_EQ(readText(dir_ / "prefs.json.damaged"), damagedText);
    EXPECT_EQ(readText(file_), damagedText);
}
