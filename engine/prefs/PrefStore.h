#pragma once
// The persistent key/value store that holds every saved value of the game: typed keys
// (32-bit int, 32-bit float, text) kept in memory and flushed durably to one JSON file.
// Used from the game loop's thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class PrefStore {
public:
    enum class Type { Int, Float, Text };

    struct Entry {
        std::string key;
        Type type = Type::Int;
        std::variant<std::int32_t, float, std::string> value;  // matches type
    };

    // Where the values of the last load() came from.
    enum class LoadOutcome {
        Fresh,   // no file and no backup: a first start
        Main,    // the main file
        Backup,  // the main file was missing or damaged; the backup was loaded
        Empty,   // the main file was damaged and no usable backup existed
    };

    struct AutoFlushDef {
        double delay = 2.0;      // seconds of quiet after the last change before tick() flushes
        double maxDelay = 10.0;  // seconds a change may stay unflushed while writes keep coming
    };

    // In memory only: flush() does nothing and returns true.
    PrefStore();
    // Backed by a file, loaded at once (see load()). Parent folders are created on first flush.
    // The store takes an advisory lock beside the file for as long as it lives; when another
    // process holds it, this store loads but never writes (see ownsFile()).
    explicit PrefStore(std::filesystem::path file);
    // Flushes when there are unflushed changes.
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // $XDG_DATA_HOME/hunt/prefs.json, or ~/.local/share/hunt/prefs.json.
    static std::filesystem::path defaultPath();

    // Replaces the values with the file's, dropping unflushed changes. A missing file is a
    // fresh start; a damaged one falls back to the backup, then to empty, with one log line.
    // Never throws.
    LoadOutcome load();
    LoadOutcome lastLoad() const { return lastLoad_; }

    // A getter of the wrong type for the stored key returns the default, like an absent key.
    std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;
    float getFloat(std::string_view key, float def = 0.f) const;
    std::string getString(std::string_view key, std::string def = "") const;

    // A set replaces the key's value and type. Writing the value already held changes nothing.
    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    std::optional<Type> typeOf(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Every key, sorted by key.
    std::vector<Entry> entries() const;
    size_t size() const { return values_.size(); }

    // Makes the values durable. Returns false (and logs once) on an I/O failure; the changes
    // stay pending and a later flush retries.
    bool flush();
    bool dirty() const { return dirty_; }

    // Called every frame with the frame's unscaled time; flushes once the changes have been quiet
    // for autoFlush.delay seconds, or have waited autoFlush.maxDelay seconds. After a failed flush
    // the next try waits longer each time, up to kMaxRetryDelay.
    void tick(double frameSeconds);
    void setAutoFlush(const AutoFlushDef& def) { autoFlush_ = def; }
    void setAutoFlushDelay(double seconds) { autoFlush_.delay = seconds; }
    const AutoFlushDef& autoFlush() const { return autoFlush_; }

    // Empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }

    // Why the values cannot be saved, with the path: the last failed flush, another process
    // owning the file, or a path that is not a regular file. Empty while saving works.
    const std::string& saveProblem() const { return saveProblem_; }
    // Set when the path (or its backup) exists but is not a regular file: nothing is read,
    // moved or replaced there, and every flush fails.
    const std::string& refusal() const { return refusal_; }
    // False when another process holds the file's lock.
    bool ownsFile() const { return !lockedOut_; }
    // Checks the text of a preference file as load() does: empty when it would load, else what
    // is wrong. `keys` receives the number of keys read.
    static std::string checkText(std::string_view text, size_t* keys = nullptr);

    // How many times the file was written, and how many flushes failed.
    size_t flushCount() const { return flushCount_; }
    size_t failedFlushes() const { return failedFlushes_; }

    // Preference files larger than this are treated as damaged.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    // Deeper JSON than the format needs is treated as damaged before it is parsed.
    static constexpr int kMaxDepth = 4;
    static constexpr double kMaxRetryDelay = 60.0;  // seconds

private:
    struct Slot {
        Type type = Type::Int;
        std::int32_t i = 0;
        float f = 0.f;
        std::string s;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    void changed();
    bool writeFile();
    // The file's text for the values held now; warns once for each key whose text is not UTF-8.
    std::string fileText();
    bool failFlush(const std::string& what);
    bool takeLock();
    void releaseLock();
    bool keepDamagedAside();

    std::filesystem::path file_;
    Map values_;
    bool dirty_ = false;
    double quietFor_ = 0.0;  // seconds since the last change
    double dirtyFor_ = 0.0;  // seconds since the first unflushed change
    AutoFlushDef autoFlush_;
    LoadOutcome lastLoad_ = LoadOutcome::Fresh;
    bool mainGood_ = false;                             // the main file on disk is one we loaded or wrote
    std::vector<std::filesystem::path> damagedToKeep_;  // set aside before the next flush
    std::string lastFlushError_;                        // repeats are not logged again
    std::string saveProblem_;
    std::string refusal_;
    std::unordered_set<std::string> warnedUtf8_;
    std::string lockPath_;     // held in the process-wide lock table while non-empty
    bool lockedOut_ = false;   // another process owns the file
    double retryDelay_ = 0.0;  // after a failed automatic flush; 0 while flushes succeed
    double sinceFailure_ = 0.0;
    size_t flushCount_ = 0;
    size_t failedFlushes_ = 0;
};

}  // namespace engine
