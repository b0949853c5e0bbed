/*
 * Replaces a file in two steps that share temporary_: stage() puts the path of a synced temporary
 * there, commit() renames it over the target and clears it, and the destructor unlinks whatever is
 * still named. Each failure of the two goes through fail(), which records errno, so errno is put
 * back wherever cleanup came in between. read() keeps no state in the object and hands everything
 * back in its result.
 */
#include "engine/core/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Atomic, so that threads replacing files at the same moment still get different numbers.
std::atomic<unsigned long> g_serial{0};

// write() may take only part of the data, so the rest is offered again: of 10000 bytes, a first
// call that takes 4096 leaves 5904. On false, errno is that of the failed write.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

const char* kindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A bare name such as "a.json" has an empty parent path, which can be neither created nor opened,
// so the current folder stands for it.
fs::path folderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

}  // namespace

DurableFile::DurableFile(fs::path target) : target_(std::move(target)) {}

DurableFile::~DurableFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

fs::path DurableFile::temporaryName(const fs::path& path) {
    return fs::path(fmt::format("{}.tmp.{}.{}", path.string(), static_cast<long>(::getpid()), ++g_serial));
}

std::string DurableFile::kindOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return kindName(st.st_mode);
}

// Returns false so that callers can return it directly. errno must hold the cause on entry.
bool DurableFile::fail(Step step, std::string what) {
    failedErrno_ = errno;
    failedStep_ = step;
    error_ = std::move(what);
    return false;
}

bool DurableFile::stage(std::string_view data) {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    failedStep_ = Step::None;
    error_.clear();
    replaced_ = false;
    // Only a regular file is replaced: a rename would silently swap a pipe or a device for a file.
    if (const std::string kind = kindOf(target_); !kind.empty()) {
        errno = EEXIST;
        return fail(Step::Refused, fmt::format("{} is {}, not a file", target_.string(), kind));
    }
    const fs::path dir = folderOf(target_);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        errno = ec.value();
        return fail(Step::Folder, fmt::format("cannot create the folder {} ({})", dir.string(), ec.message()));
    }

    // Exclusive and never through a link: whatever lies at a name (a planted link, a killed
    // run's leftover) is someone else's, so another name is taken instead.
    int fd = -1;
    fs::path tmp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporaryName(target_);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name leads to another try, with the next serial number; any other error
        // ends the loop at once.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(Step::Create, fmt::format("cannot create {} ({})", tmp.string(), std::strerror(errno)));
    temporary_ = tmp;
    // Synced before commit() can rename it: otherwise the new name could reach the disk before the
    // content, and a crash would leave a broken file.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close() may overwrite errno, so the cause is kept first. A failing close counts only when
    // nothing failed before it.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        errno = err;
        return fail(Step::Write, fmt::format("cannot write {} ({})", tmp.string(), std::strerror(err)));
    }
    return true;
}

bool DurableFile::commit() {
    if (temporary_.empty()) {
        errno = EINVAL;
        return fail(Step::Write, fmt::format("nothing was written for {}", target_.string()));
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        errno = err;
        return fail(Step::Replace, fmt::format("cannot replace {} ({})", target_.string(), std::strerror(err)));
    }
    // The temporary's name is gone now: the destructor has nothing to remove, and a second
    // commit() without a new stage() is refused.
    temporary_.clear();
    replaced_ = true;
    // The rename itself is durable only once the folder is synced.
    const fs::path dir = folderOf(target_);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) {
        errno = err;
        return fail(Step::SyncFolder, fmt::format("cannot sync the folder {} ({})", dir.string(), std::strerror(err)));
    }
    return true;
}

bool DurableFile::write(const fs::path& target, std::string_view data, std::string& error) {
    DurableFile file(target);
    if (file.write(data)) return true;
    error = file.error();
    return false;
}

DurableFile::ReadResult DurableFile::read(const fs::path& path, std::size_t maxBytes) {
    ReadResult r;
    auto failed = [&r](std::string why) {
        r.status = ReadResult::Status::Failed;
        r.text.clear();
        r.error = std::move(why);
        return r;
    };
    // Non-blocking, so that a named pipe put in its place cannot hang the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // The status starts as Missing, so a path that leads nowhere is an answer of its own, with
        // no error text.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        return failed(fmt::format("cannot be read ({})", std::strerror(errno)));
    }
    struct stat st {};
    // Asked of the open descriptor and not of the path, so that the file checked is the one then
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(std::string("is ") + kindName(st.st_mode) + ", not a file");
    }
    // The limit itself is allowed: with maxBytes 100, a file of 100 bytes is read and one of 101
    // is refused.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return failed(fmt::format("is larger than {} bytes", maxBytes));
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return failed(fmt::format("cannot be read ({})", std::strerror(err)));
        }
        if (n == 0) break;
        r.text.append(buf, static_cast<size_t>(n));
        if (r.text.size() > maxBytes) {  // grew while being read
            ::close(fd);
            return failed(fmt::format("is larger than {} bytes", maxBytes));
        }
    }
    ::close(fd);
    r.status = ReadResult::Status::Ok;
    return r;
}

}  // namespace engine
