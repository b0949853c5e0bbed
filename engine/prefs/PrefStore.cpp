// The store's life: opening it on a file (or refusing one that is not a file), the default path,
// and when to flush: at once, after the changes go quiet, or later again after a failure.

#include "engine/prefs/PrefStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStoreInternal.h"

namespace engine {
namespace fs = std::filesystem;

using prefs_detail::withSuffix;

PrefStore::PrefStore() = default;

PrefStore::PrefStore(fs::path file) : file_(std::move(file)) {
    // A store can only be refused at start: what is refused is never touched afterwards.
    for (const fs::path& p : {file_, withSuffix(file_, ".bak")}) {
        const std::string kind = DurableFile::kindOf(p);
        if (kind.empty()) continue;
        refusal_ = fmt::format("prefs: {} is {}, not a preference file; nothing will be saved", p.string(), kind);
        saveProblem_ = refusal_;
        lastLoad_ = LoadOutcome::Empty;
        Log::error(refusal_);
        return;
    }
    // Without the folder there is nothing to own yet; the first flush takes the lock.
    if (file_.parent_path().empty() || fs::is_directory(file_.parent_path())) takeLock();
    load();
}

// The lock is released after the last flush, since that flush still writes under it.
PrefStore::~PrefStore() {
    if (dirty_) {
        try {
            flush();
        } catch (...) {
            // A destructor must not throw; flush() itself reports its failures.
        }
    }
    releaseLock();
}

// Tries XDG_DATA_HOME, then HOME, then the home folder from the user database, and last a file in
// the working folder. An empty variable counts as unset.
fs::path PrefStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "hunt" / "prefs.json";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / "hunt" / "prefs.json";
    return fs::path("hunt-prefs.json");
}

void PrefStore::tick(double frameSeconds) {
    if (!dirty_ || lockedOut_ || !refusal_.empty()) return;
    if (!(frameSeconds > 0.0)) return;  // also refuses NaN
    quietFor_ += frameSeconds;
    dirtyFor_ += frameSeconds;
    if (retryDelay_ > 0.0) {
        // Saving is failing: try again after a delay that doubles each time.
        sinceFailure_ += frameSeconds;
        if (sinceFailure_ < retryDelay_) return;
    } else if (quietFor_ < autoFlush_.delay && dirtyFor_ < autoFlush_.maxDelay) {
        return;
    }
    if (flush()) return;
    retryDelay_ = std::min(kMaxRetryDelay, retryDelay_ > 0.0 ? retryDelay_ * 2.0 : std::max(autoFlush_.delay, 0.5));
    sinceFailure_ = 0.0;
}

// Returns false so that callers can return its result directly. A reason is logged only when it
// differs from the last one, so retries of the same failure add no lines; a successful flush
// clears it, and the next failure is logged again.
bool PrefStore::failFlush(const std::string& what) {
    ++failedFlushes_;
    if (what != lastFlushError_) {
        saveProblem_ = fmt::format("prefs: cannot save {}: {}", file_.string(), what);
        Log::error(saveProblem_);
        lastFlushError_ = what;
    }
    return false;
}

bool PrefStore::flush() {
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!refusal_.empty() || lockedOut_) return false;  // said so once, at start
    if (!dirty_ && mainGood_) return true;              // the file already holds every value
    if (!writeFile()) return false;
    ++flushCount_;
    dirty_ = false;
    quietFor_ = dirtyFor_ = 0.0;
    retryDelay_ = sinceFailure_ = 0.0;
    if (!lastFlushError_.empty()) Log::info(fmt::format("prefs: saving to {} works again", file_.string()));
    lastFlushError_.clear();
    saveProblem_.clear();
    return true;
}

}  // namespace engine
