/*
 * Copies progress values between the preference store and a plain record, and keeps the session's
 * latest reading for lastInstance. Load and Save must cover the same keys: a field that is saved
 * but not loaded would overwrite its stored value with the default.
 */
#include "game/progress/Preference.h"

#include <optional>

#include "engine/core/Session.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {
// The last record read, the session's own.
struct Last {
    std::optional<Preference> record;
};
std::optional<Preference>& stored() { return engine::Session::current().slot<Last>().record; }
}  // namespace

Preference Preference::Instance() {
    Preference p;
    p.Load();
    // This is a copy, so what the caller then changes or saves does not show in lastInstance.
    stored() = p;
    return p;
}

// Null until Instance has run in this session. The next Instance call overwrites the record
// pointed to.
const Preference* Preference::lastInstance() { return stored() ? &*stored() : nullptr; }

void Preference::Load() {
    using engine::Prefs;
    _level = Prefs::getInt(keys::Level, 1);
    _levelUnlock = Prefs::getInt(keys::LevelUnlock, 1);
    _score = Prefs::getInt(keys::Score, 0);
    _rateUs = Prefs::getInt(keys::RateUs, 1);
    _control = Prefs::getInt(keys::Control, 1);
    _SwordSelected = Prefs::getInt(keys::SwordSelected, 1);
    _Sword1Unlock = Prefs::getInt(keys::Sword1Unlock, 0);
    _Sword2Unlock = Prefs::getInt(keys::Sword2Unlock, 0);
}

void Preference::Save() {
    using engine::Prefs;
    Prefs::setInt(keys::Level, _level);
    Prefs::setInt(keys::LevelUnlock, _levelUnlock);
    Prefs::setInt(keys::Score, _score);
    Prefs::setInt(keys::RateUs, _rateUs);
    Prefs::setInt(keys::Control, _control);
    Prefs::setInt(keys::SwordSelected, _SwordSelected);
    Prefs::setInt(keys::Sword1Unlock, _Sword1Unlock);
    Prefs::setInt(keys::Sword2Unlock, _Sword2Unlock);
    Prefs::flush();
}

void Preference::Reset() {
    engine::Prefs::deleteAll();
    engine::Prefs::flush();
    // Refreshes this record only; the session's kept copy still holds the values from before the
    // reset.
    Load();
}

}  // namespace game
