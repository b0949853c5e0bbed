// The key table: typed reads, writes that change only what differs, deletes, and the sorted list.

#include "engine/prefs/PrefStore.h"

#include <algorithm>
#include <cstring>

namespace engine {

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

// Writing the value already there leaves the store unmarked, so it causes no save. A key of
// another type is switched to int; readers go by `type`, so it must be set together with the
// value.
void PrefStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        // The lookup works on the view; a std::string is built just for a new key. The new slot is
        // filled below.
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
    } else if (it->second.type == Type::Float && std::memcmp(&it->second.f, &value, sizeof value) == 0) {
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
        // A new key counts as a change even when its value is the empty string, because this
        // branch skips the comparison.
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
    // Deleting a missing key is not a change, so it does not mark the store dirty.
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}

void PrefStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    changed();
}

// Returns copies, which stay valid when the store changes later.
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
    // Sorted by key with the same comparison as fileText(), so the list and the file agree in
    // order.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

// Each real change must end here. dirtyFor_ restarts just on the first change since dirty_ was
// clear, while quietFor_ restarts on every one, so a stream of changes holds back the second but
// not the first.
void PrefStore::changed() {
    if (!dirty_) {
        dirty_ = true;
        dirtyFor_ = 0.0;
    }
    quietFor_ = 0.0;
}

}  // namespace engine
