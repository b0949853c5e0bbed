// Keeping the values safe on disk: loading the main file or else its backup, writing a new copy
// beside the file before it replaces it, the old file kept as the backup, damaged files kept aside.

#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStoreInternal.h"

namespace engine {
namespace fs = std::filesystem;

using prefs_detail::damaged;
using prefs_detail::errnoText;
using prefs_detail::FileRead;
using prefs_detail::kMaxFileBytes;
using prefs_detail::parseText;
using prefs_detail::withSuffix;

namespace {

bool readAll(int fd, std::string& out) {
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxFileBytes) {
            errno = EFBIG;
            return false;
        }
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

FileRead readFile(const fs::path& path) {
    // Non-blocking, so that a named pipe put in its place cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};  // no such file: nothing saved yet
        return damaged("cannot be read: " + errnoText());
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return damaged(std::string("is ") + fileKind(st.st_mode));
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return damaged(fmt::format("the file is larger than {} MB", kMaxFileBytes >> 20));
    }
    std::string text;
    bool ok = readAll(fd, text);
    int readErrno = errno;
    ::close(fd);
    if (!ok) {
        errno = readErrno;
        return damaged("cannot be read: " + errnoText());
    }
    return parseText(text);
}

// Copies a file and syncs the copy. Used where a hard link is not possible. A failed copy leaves
// nothing behind.
bool copyFile(const fs::path& from, const fs::path& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        int err = errno;
        ::close(in);
        errno = err;
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, std::string_view(buf, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fsync(out) == 0;
    int err = errno;
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    errno = err;
    return ok;
}

}  // namespace

PrefStore::LoadOutcome PrefStore::load() {
    values_.clear();
    dirty_ = false;
    quietFor_ = dirtyFor_ = 0.0;
    mainGood_ = false;
    damagedToKeep_.clear();
    if (!refusal_.empty()) return lastLoad_ = LoadOutcome::Empty;
    if (!lockedOut_) {
        lastFlushError_.clear();
        saveProblem_.clear();
    }
    retryDelay_ = sinceFailure_ = 0.0;
    if (file_.empty()) return lastLoad_ = LoadOutcome::Fresh;

    auto take = [this](FileRead& r) {
        values_.reserve(r.values.size());
        for (auto& [key, e] : r.values) {
            Slot& s = values_[key];
            s.type = e.type;
            if (auto* i = std::get_if<std::int32_t>(&e.value)) s.i = *i;
            if (auto* f = std::get_if<float>(&e.value)) s.f = *f;
            if (auto* t = std::get_if<std::string>(&e.value)) s.s = std::move(*t);
        }
    };

    const fs::path bak = withSuffix(file_, ".bak");
    FileRead main = readFile(file_);
    if (main.status == FileRead::Status::Ok) {
        take(main);
        mainGood_ = true;
        return lastLoad_ = LoadOutcome::Main;
    }

    FileRead backup = readFile(bak);
    if (main.status == FileRead::Status::Damaged) damagedToKeep_.push_back(file_);
    if (backup.status == FileRead::Status::Damaged) damagedToKeep_.push_back(bak);

    if (main.status == FileRead::Status::Missing) {
        switch (backup.status) {
            case FileRead::Status::Missing: return lastLoad_ = LoadOutcome::Fresh;
            case FileRead::Status::Ok:
                take(backup);
                Log::warn(fmt::format("prefs: {} is missing; loaded the backup {}", file_.string(), bak.string()));
                return lastLoad_ = LoadOutcome::Backup;
            case FileRead::Status::Damaged:
                Log::warn(fmt::format("prefs: {} is missing and the backup {} is damaged ({}); starting empty",
                                      file_.string(), bak.string(), backup.problem));
                return lastLoad_ = LoadOutcome::Empty;
        }
    }

    switch (backup.status) {
        case FileRead::Status::Ok:
            take(backup);
            Log::warn(fmt::format("prefs: {} is damaged ({}); loaded the backup {}", file_.string(), main.problem,
                                  bak.string()));
            return lastLoad_ = LoadOutcome::Backup;
        case FileRead::Status::Missing:
            Log::warn(
                fmt::format("prefs: {} is damaged ({}); no backup, starting empty", file_.string(), main.problem));
            break;
        case FileRead::Status::Damaged:
            Log::warn(fmt::format("prefs: {} is damaged ({}); the backup {} is damaged too ({}); starting empty",
                                  file_.string(), main.problem, bak.string(), backup.problem));
            break;
    }
    return lastLoad_ = LoadOutcome::Empty;
}

bool PrefStore::keepDamagedAside() {
    // A damaged file is the player's data: keep it under another name before anything replaces
    // it. A hard link costs nothing and works whatever the file's size or permissions.
    while (!damagedToKeep_.empty()) {
        const fs::path bad = damagedToKeep_.front();
        if (!DurableFile::kindOf(bad).empty()) {
            damagedToKeep_.erase(damagedToKeep_.begin());
            continue;
        }
        bool kept = false;
        fs::path aside;
        for (int n = 1; n < 1000 && !kept; ++n) {
            aside = withSuffix(bad, n == 1 ? std::string(".damaged") : fmt::format(".damaged.{}", n));
            if (::link(bad.c_str(), aside.c_str()) == 0) {
                kept = true;
            } else if (errno == EEXIST) {
                continue;
            } else if (errno == ENOENT) {
                break;                          // gone: nothing left to keep
            } else if (copyFile(bad, aside)) {  // file systems without hard links
                kept = true;
            } else if (errno != EEXIST) {
                return failFlush(fmt::format("cannot keep the damaged file {} aside ({})", bad.string(), errnoText()));
            }
        }
        if (kept) Log::info(fmt::format("prefs: kept the damaged file {} as {}", bad.string(), aside.string()));
        damagedToKeep_.erase(damagedToKeep_.begin());
    }
    return true;
}

bool PrefStore::writeFile() {
    const fs::path dir = file_.parent_path();
    const fs::path bak = withSuffix(file_, ".bak");
    // A name of our own, so that another writer can never rename our half-made backup.
    const fs::path bakTmp = DurableFile::temporaryName(bak);

    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return failFlush(fmt::format("cannot create the folder {} ({})", dir.string(), ec.message()));
    }
    if (!takeLock()) return false;
    if (!keepDamagedAside()) return false;

    const std::string out = fileText();

    // The new content goes to a temporary of its own first (see DurableFile); the staged copy is
    // removed again if the flush stops before it replaces the file.
    DurableFile next(file_);
    if (!next.stage(out)) {
        errno = next.failedErrno();
        switch (next.failedStep()) {
            case DurableFile::Step::Create:
                return failFlush(fmt::format("cannot create a new copy beside it ({})", errnoText()));
            case DurableFile::Step::Write:
                return failFlush(fmt::format("cannot write a new copy beside it ({})", errnoText()));
            default: return failFlush(next.error());
        }
    }

    // The current good file becomes the backup. A hard link under a temporary name, then a
    // rename, so neither the main file nor the backup is ever missing between steps.
    if (mainGood_) {
        ::unlink(bakTmp.c_str());
        bool linked = ::link(file_.c_str(), bakTmp.c_str()) == 0;
        if (!linked && errno == ENOENT) {
            mainGood_ = false;  // removed behind our back: nothing to back up
        } else {
            if (!linked && !copyFile(file_, bakTmp)) {  // file systems without hard links
                const std::string cause = errnoText();
                return failFlush(fmt::format("cannot make the backup {} ({})", bak.string(), cause));
            }
            if (::rename(bakTmp.c_str(), bak.c_str()) != 0) {
                const std::string cause = errnoText();
                ::unlink(bakTmp.c_str());
                return failFlush(fmt::format("cannot make the backup {} ({})", bak.string(), cause));
            }
        }
    }

    if (!next.commit()) {
        if (!next.replaced()) return failFlush(next.error());
        mainGood_ = true;
        errno = next.failedErrno();
        return failFlush(fmt::format("cannot sync the folder {} ({})", dir.string(), errnoText()));
    }
    mainGood_ = true;
    return true;
}

}  // namespace engine
