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

    // Makes the values durable. Returns false (and logs) on an I/O failure; the changes stay
    // pending and a later flush retries.
    bool flush();
    bool dirty() const { return dirty_; }

    // Called every frame with unscaled time; flushes once the changes have been quiet for
    // autoFlush.delay seconds, or have waited autoFlush.maxDelay seconds.
    void tick(double realSeconds);
    void setAutoFlush(const AutoFlushDef& def) { autoFlush_ = def; }
    void setAutoFlushDelay(double seconds) { autoFlush_.delay = seconds; }
    const AutoFlushDef& autoFlush() const { return autoFlush_; }

    // Empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }

private:
    struct Slot {
        Type type = Type::Int;
        std::int32_t i = 0;
        float f = 0.f;
        std::string s;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    void changed();
    bool writeFile();
    bool failFlush(const std::string& what);

    std::filesystem::path file_;
    Map values_;
    bool dirty_ = false;
    double quietFor_ = 0.0;  // seconds since the last change
    double dirtyFor_ = 0.0;  // seconds since the first unflushed change
    AutoFlushDef autoFlush_;
    LoadOutcome lastLoad_ = LoadOutcome::Fresh;
    bool mainGood_ = false;  // the main file on disk is one we loaded or wrote
    std::vector<std::filesystem::path> damagedToKeep_;  // copied aside before the next flush
    std::string lastFlushError_;                        // repeats are not logged again
    std::unordered_set<std::string> warnedUtf8_;
};

}  // namespace engine
