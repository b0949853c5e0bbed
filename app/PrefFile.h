#pragma once
// Opening the preference file for a command, so that whatever its load had to say (a damaged
// file set aside, a backup loaded) reaches the player on stderr and the run's log in every command.

#include <filesystem>
#include <memory>

#include "engine/prefs/PrefStore.h"

namespace app {

// Loads the file; each line the load writes to the engine log is also printed on stderr when the
// log does not echo there itself (a scenario's quiet log, --log FILE).
std::unique_ptr<engine::PrefStore> openPrefFile(const std::filesystem::path& file);
// Replaces every value of `to` with those of `from`, types kept.
void copyPrefs(const engine::PrefStore& from, engine::PrefStore& to);

}  // namespace app
