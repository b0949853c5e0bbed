/*
 * Forwards the static calls of game code to one PrefStore, chosen by the current session. Each
 * call goes through store(), which looks the session up again, so a new session or a call to use()
 * takes effect at the next read or write. The installed store comes first; a store in memory
 * stands in when there is none.
 */
#include "engine/prefs/Prefs.h"

#include <memory>

#include "engine/core/Session.h"

namespace engine {
namespace {

struct InstalledStore {
    // Not owned: whoever installs a store must call use() again before destroying it.
    PrefStore* store = nullptr;
    std::unique_ptr<PrefStore> inMemory;  // made when read without an installed store
};

InstalledStore& installed() { return Session::current().slot<InstalledStore>(); }

}  // namespace

void Prefs::use(PrefStore* store) { installed().store = store; }

PrefStore& Prefs::store() {
    InstalledStore& s = installed();
    if (s.store) return *s.store;
    // Made on first need and then kept, so its values reappear after use(nullptr). They are not
    // copied into a store installed later.
    if (!s.inMemory) s.inMemory = std::make_unique<PrefStore>();
    return *s.inMemory;
}

std::int32_t Prefs::getInt(std::string_view key, std::int32_t def) { return store().getInt(key, def); }
void Prefs::setInt(std::string_view key, std::int32_t value) { store().setInt(key, value); }
float Prefs::getFloat(std::string_view key, float def) { return store().getFloat(key, def); }
void Prefs::setFloat(std::string_view key, float value) { store().setFloat(key, value); }
std::string Prefs::getString(std::string_view key, std::string def) { return store().getString(key, std::move(def)); }
void Prefs::setString(std::string_view key, std::string_view value) { store().setString(key, value); }
bool Prefs::hasKey(std::string_view key) { return store().hasKey(key); }
void Prefs::deleteKey(std::string_view key) { store().deleteKey(key); }
void Prefs::deleteAll() { store().deleteAll(); }
bool Prefs::flush() { return store().flush(); }

}  // namespace engine
