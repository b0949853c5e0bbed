#include "engine/prefs/PrefStore.h"

#include "engine/core/DurableFile.h"
#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"

#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Floats are parsed and printed as 32-bit values, so each one round-trips exactly and reads
// as the short text a person would write (0.1, not 0.10000000149011612).
using PrefJson = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                      std::uint64_t, float>;

constexpr int kFormat = 1;
constexpr size_t kMaxFileBytes = PrefStore::kMaxFileBytes;
constexpr size_t kQuoteChars = 40;  // how much of a bad value a message shows

std::string errnoText() { return std::strerror(errno); }

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.string() + std::string(suffix));
}

const char* typeName(PrefStore::Type t) {
    switch (t) {
        case PrefStore::Type::Int: return "int";
        case PrefStore::Type::Float: return "float";
        case PrefStore::Type::Text: return "text";
    }
    return "?";
}

// What reading one file gave.
struct FileRead {
    enum class Status { Missing, Ok, Damaged } status = Status::Missing;
    std::string problem;  // for Damaged: what was wrong, for the log line
    std::vector<std::pair<std::string, PrefStore::Entry>> values;
};

FileRead damaged(std::string problem) {
    FileRead r;
    r.status = FileRead::Status::Damaged;
    r.problem = std::move(problem);
    return r;
}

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

// A short prefix of a value for a message: a damaged file may hold megabytes in one value.
std::string quote(const PrefJson& v) {
    std::string text = v.dump(-1, ' ', false, PrefJson::error_handler_t::replace);
    if (text.size() > kQuoteChars) text = text.substr(0, kQuoteChars) + "...";
    return text;
}

std::string quoteKey(const std::string& key) {
    return key.size() > kQuoteChars ? key.substr(0, kQuoteChars) + "..." : key;
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Checks one entry of "keys" and converts it; an empty string means it was fine.
std::string readEntry(const std::string& fullKey, const PrefJson& e, PrefStore::Entry& out) {
    const std::string key = quoteKey(fullKey);
    if (!e.is_object()) return fmt::format("key \"{}\" is not an object", key);
    auto type = e.find("type");
    auto value = e.find("value");
    if (type == e.end() || !type->is_string())
        return fmt::format("key \"{}\" has no \"type\" text", key);
    if (value == e.end()) return fmt::format("key \"{}\" has no \"value\"", key);
    const auto& tag = type->get_ref<const std::string&>();
    out.key = fullKey;
    if (tag == "int") {
        if (!value->is_number_integer())
            return fmt::format("key \"{}\" is an int but its value is {}", key, quote(*value));
        bool fits = value->is_number_unsigned()
                        ? value->get<std::uint64_t>() <=
                              static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                        : (value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                           value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
        if (!fits)
            return fmt::format("key \"{}\": int value {} is out of the 32-bit range", key,
                               quote(*value));
        out.type = PrefStore::Type::Int;
        out.value = static_cast<std::int32_t>(value->get<std::int64_t>());
        return {};
    }
    if (tag == "float") {
        out.type = PrefStore::Type::Float;
        if (value->is_number_float()) {
            out.value = value->get<float>();
        } else if (value->is_number_unsigned()) {
            out.value = static_cast<float>(value->get<std::uint64_t>());
        } else if (value->is_number_integer()) {
            out.value = static_cast<float>(value->get<std::int64_t>());
        } else if (value->is_string() && *value == "nan") {
            out.value = std::numeric_limits<float>::quiet_NaN();
        } else if (value->is_string() && *value == "inf") {
            out.value = std::numeric_limits<float>::infinity();
        } else if (value->is_string() && *value == "-inf") {
            out.value = -std::numeric_limits<float>::infinity();
        } else {
            return fmt::format("key \"{}\" is a float but its value is {}", key, quote(*value));
        }
        return {};
    }
    if (tag == "text") {
        if (!value->is_string())
            return fmt::format("key \"{}\" is a text but its value is {}", key, quote(*value));
        out.type = PrefStore::Type::Text;
        out.value = value->get<std::string>();
        return {};
    }
    return fmt::format("key \"{}\" has the unknown type \"{}\"", key, quoteKey(tag));
}

FileRead parseText(std::string_view text) {
    if (text.empty()) return damaged("the file is empty");
    if (text.size() > kMaxFileBytes)
        return damaged(fmt::format("the file is larger than {} MB", kMaxFileBytes >> 20));
    if (jsonDepth(text, PrefStore::kMaxDepth) > PrefStore::kMaxDepth)
        return damaged(fmt::format("nested deeper than {} levels", PrefStore::kMaxDepth));

    PrefJson doc;
    try {
        doc = PrefJson::parse(text);
    } catch (const PrefJson::parse_error& e) {
        return damaged(fmt::format("parse error at byte {}{}", e.byte,
                                   e.byte >= text.size() ? ", the file ends early" : ""));
    } catch (const PrefJson::exception& e) {
        // Other parser errors (a number too large for a float) carry their text only.
        std::string what = e.what();
        auto end = what.find("] ");
        what = end == std::string::npos ? what : what.substr(end + 2);
        if (what.size() > 2 * kQuoteChars) what = what.substr(0, 2 * kQuoteChars) + "...";
        return damaged(what);
    } catch (const std::exception& e) {
        return damaged(fmt::format("cannot be parsed: {}", e.what()));
    }

    if (!doc.is_object()) return damaged("the top level is not an object");
    auto format = doc.find("format");
    if (format == doc.end()) return damaged("no \"format\" member");
    if (!format->is_number_integer() || format->get<std::int64_t>() != kFormat)
        return damaged(fmt::format("unsupported format {}", quote(*format)));
    auto keys = doc.find("keys");
    if (keys == doc.end() || !keys->is_object()) return damaged("\"keys\" is not an object");

    FileRead r;
    r.status = FileRead::Status::Ok;
    r.values.reserve(keys->size());
    for (auto it = keys->begin(); it != keys->end(); ++it) {
        PrefStore::Entry entry;
        std::string problem = readEntry(it.key(), it.value(), entry);
        if (!problem.empty()) return damaged(problem);
        r.values.emplace_back(it.key(), std::move(entry));
    }
    return r;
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

// One lock per preference file and process: stores of one process on the same file share it,
// since flock() would set two open descriptors of one process against each other.
struct LockTable {
    std::mutex mutex;
    std::map<std::string, std::pair<int, int>> held;  // lock path -> (fd, users)
};

// A forked child is another process: it must win the lock for itself, not inherit it.
void forgetLocksInChild();

LockTable& lockTable() {
    static LockTable& table = [] () -> LockTable& {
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

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

std::string jsonText(std::string_view s) {
    return PrefJson(std::string(s)).dump(-1, ' ', false, PrefJson::error_handler_t::replace);
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(fs::path file) : file_(std::move(file)) {
    // A store can only be refused at start: what is refused is never touched afterwards.
    for (const fs::path& p : {file_, withSuffix(file_, ".bak")}) {
        const std::string kind = DurableFile::kindOf(p);
        if (kind.empty()) continue;
        refusal_ = fmt::format("prefs: {} is {}, not a preference file; nothing will be saved",
                               p.string(), kind);
        saveProblem_ = refusal_;
        lastLoad_ = LoadOutcome::Empty;
        Log::error(refusal_);
        return;
    }
    // Without the folder there is nothing to own yet; the first flush takes the lock.
    if (file_.parent_path().empty() || fs::is_directory(file_.parent_path())) takeLock();
    load();
}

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

std::string PrefStore::checkText(std::string_view text, size_t* keys) {
    FileRead r = parseText(text);
    if (keys) *keys = r.values.size();
    return r.status == FileRead::Status::Ok ? std::string() : r.problem;
}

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
        saveProblem_ = fmt::format("prefs: {} is in use by another process; this run will not save",
                                   file_.string());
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
        if (name.rfind(stem + ".tmp.", 0) == 0 || name.rfind(stem + ".bak.tmp.", 0) == 0)
            fs::remove(e.path(), ec);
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
                Log::warn(fmt::format("prefs: {} is missing; loaded the backup {}", file_.string(),
                                      bak.string()));
                return lastLoad_ = LoadOutcome::Backup;
            case FileRead::Status::Damaged:
                Log::warn(fmt::format(
                    "prefs: {} is missing and the backup {} is damaged ({}); starting empty",
                    file_.string(), bak.string(), backup.problem));
                return lastLoad_ = LoadOutcome::Empty;
        }
    }

    switch (backup.status) {
        case FileRead::Status::Ok:
            take(backup);
            Log::warn(fmt::format("prefs: {} is damaged ({}); loaded the backup {}", file_.string(),
                                  main.problem, bak.string()));
            return lastLoad_ = LoadOutcome::Backup;
        case FileRead::Status::Missing:
            Log::warn(fmt::format("prefs: {} is damaged ({}); no backup, starting empty",
                                  file_.string(), main.problem));
            break;
        case FileRead::Status::Damaged:
            Log::warn(fmt::format(
                "prefs: {} is damaged ({}); the backup {} is damaged too ({}); starting empty",
                file_.string(), main.problem, bak.string(), backup.problem));
            break;
    }
    return lastLoad_ = LoadOutcome::Empty;
}

std::int32_t PrefStore::getInt(std::string_view key, std::int32_t def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::Int ? it->second.i : def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::Float ? it->second.f : def;
}

std::string PrefStore::getString(std::string_view key, std::string def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::Text ? it->second.s : std::move(def);
}

void PrefStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.try_emplace(std::string(key)).first;
    } else if (it->second.type == Type::Int && it->second.i == value) {
        return;
    }
    Slot& s = it->second;
    s.type = Type::Int;
    s.i = value;
    changed();
}

void PrefStore::setFloat(std::string_view key, float value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.try_emplace(std::string(key)).first;
    } else if (it->second.type == Type::Float &&
               std::memcmp(&it->second.f, &value, sizeof value) == 0) {
        // Compared bit for bit: 0.0 and -0.0 differ, a NaN equals itself.
        return;
    }
    Slot& s = it->second;
    s.type = Type::Float;
    s.f = value;
    changed();
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.try_emplace(std::string(key)).first;
    } else if (it->second.type == Type::Text && it->second.s == value) {
        return;
    }
    Slot& s = it->second;
    s.type = Type::Text;
    s.s.assign(value);  // keeps the old buffer when it is large enough
    changed();
}

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PrefStore::Type> PrefStore::typeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second.type;
}

void PrefStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}

void PrefStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    changed();
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, s] : values_) {
        Entry e;
        e.key = key;
        e.type = s.type;
        switch (s.type) {
            case Type::Int: e.value = s.i; break;
            case Type::Float: e.value = s.f; break;
            case Type::Text: e.value = s.s; break;
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

void PrefStore::changed() {
    if (!dirty_) {
        dirty_ = true;
        dirtyFor_ = 0.0;
    }
    quietFor_ = 0.0;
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
    retryDelay_ = std::min(kMaxRetryDelay, retryDelay_ > 0.0 ? retryDelay_ * 2.0
                                                             : std::max(autoFlush_.delay, 0.5));
    sinceFailure_ = 0.0;
}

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
    if (!dirty_ && mainGood_) return true;  // the file already holds every value
    if (!writeFile()) return false;
    ++flushCount_;
    dirty_ = false;
    quietFor_ = dirtyFor_ = 0.0;
    retryDelay_ = sinceFailure_ = 0.0;
    if (!lastFlushError_.empty())
        Log::info(fmt::format("prefs: saving to {} works again", file_.string()));
    lastFlushError_.clear();
    saveProblem_.clear();
    return true;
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
                break;  // gone: nothing left to keep
            } else if (copyFile(bad, aside)) {  // file systems without hard links
                kept = true;
            } else if (errno != EEXIST) {
                return failFlush(fmt::format("cannot keep the damaged file {} aside ({})",
                                             bad.string(), errnoText()));
            }
        }
        if (kept)
            Log::info(fmt::format("prefs: kept the damaged file {} as {}", bad.string(),
                                  aside.string()));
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

    // One line per key, sorted, so the file reads and diffs well.
    std::vector<const Map::value_type*> sorted;
    sorted.reserve(values_.size());
    for (const auto& kv : values_) sorted.push_back(&kv);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string out;
    out.reserve(64 + values_.size() * 64);
    out += fmt::format("{{\n  \"format\": {},\n  \"keys\": {{", kFormat);
    bool first = true;
    for (const auto* kv : sorted) {
        const Slot& s = kv->second;
        if (!validUtf8(kv->first) || (s.type == Type::Text && !validUtf8(s.s))) {
            if (warnedUtf8_.insert(kv->first).second)
                Log::warn(fmt::format("prefs: key {} holds text that is not UTF-8; saved with "
                                      "replacement characters",
                                      jsonText(kv->first)));
        }
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += jsonText(kv->first);
        out += ": {\"type\": \"";
        out += typeName(s.type);
        out += "\", \"value\": ";
        switch (s.type) {
            case Type::Int: out += fmt::format_int(s.i).c_str(); break;
            case Type::Float:
                if (std::isnan(s.f)) out += "\"nan\"";
                else if (std::isinf(s.f)) out += s.f > 0 ? "\"inf\"" : "\"-inf\"";
                else out += PrefJson(s.f).dump();
                break;
            case Type::Text: out += jsonText(s.s); break;
        }
        out += '}';
    }
    out += first ? "}\n}\n" : "\n  }\n}\n";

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
