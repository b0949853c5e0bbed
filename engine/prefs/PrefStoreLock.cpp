// The advisory lock beside the file: one process saves to a preference file at a time, and the
// stores of one process on the same file share one lock.

#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStoreInternal.h"

namespace engine {
namespace fs = std::filesystem;

using prefs_detail::withSuffix;

namespace {

// One lock per preference file and process: stores of one process on the same file share it,
// since flock() would set two open descriptors of one process against each other.
struct LockTable {
    std::mutex mutex;
    std::map<std::string, std::pair<int, int>> held;  // lock path -> (fd, users)
};

// A forked child is another process: it must win the lock for itself, not inherit it.
void forgetLocksInChild();

LockTable& lockTable() {
    static LockTable& table = []() -> LockTable& {
        static LockTable t;
        ::pthread_atfork(nullptr, nullptr, forgetLocksInChild);
        return t;
    }();
    return table;
}

void forgetLocksInChild() {
    LockTable& table = lockTable();
    for (auto& [path, held] : table.held) ::close(held.first);  // the parent keeps its lock
    table.held.clear();
}

}  // namespace

bool PrefStore::takeLock() {
    if (!lockPath_.empty() || lockedOut_) return !lockedOut_;
    const std::string path = withSuffix(file_, ".lock").string();
    LockTable& table = lockTable();
    std::lock_guard guard(table.mutex);
    auto it = table.held.find(path);
    if (it != table.held.end()) {
        ++it->second.second;
        lockPath_ = path;
        return true;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) return true;  // a read-only folder: flushes will fail and say why
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        if (!busy) return true;
        lockedOut_ = true;
        saveProblem_ = fmt::format("prefs: {} is in use by another process; this run will not save", file_.string());
        Log::warn(saveProblem_);
        return false;
    }
    table.held.emplace(path, std::make_pair(fd, 1));
    lockPath_ = path;
    // The file is ours now: temporary files left by a killed run are nobody's.
    std::error_code ec;
    const fs::path dir = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    const std::string stem = file_.filename().string();
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(stem + ".tmp.", 0) == 0 || name.rfind(stem + ".bak.tmp.", 0) == 0) fs::remove(e.path(), ec);
    }
    return true;
}

void PrefStore::releaseLock() {
    if (lockPath_.empty()) return;
    LockTable& table = lockTable();
    std::lock_guard guard(table.mutex);
    auto it = table.held.find(lockPath_);
    if (it != table.held.end() && --it->second.second == 0) {
        ::close(it->second.first);
        table.held.erase(it);
    }
    lockPath_.clear();
}

}  // namespace engine
