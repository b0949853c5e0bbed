/*
 * Loads and saves the coin balance alone, under the same key as Preference's _score, so a record
 * of either class held across the other's Save can write an old balance back.
 */
#include "game/progress/Preferences.h"

#include <optional>

#include "engine/core/Session.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {
// The last record read, the session's own.
struct Last {
    std::optional<Preferences> record;
};
std::optional<Preferences>& stored() { return engine::Session::current().slot<Last>().record; }
}  // namespace

Preferences Preferences::Instance() {
    Preferences p;
    p.Load();
    stored() = p;
    return p;
}

const Preferences* Preferences::lastInstance() { return stored() ? &*stored() : nullptr; }

void Preferences::Load() { _Coin = engine::Prefs::getInt(keys::Score, 0); }

void Preferences::Save() {
    engine::Prefs::setInt(keys::Score, _Coin);
    engine::Prefs::flush();
}

// Clears the whole store, level progress and settings included, not just the coins.
void Preferences::Reset() {
    engine::Prefs::deleteAll();
    engine::Prefs::flush();
    Load();
}

}  // namespace game
