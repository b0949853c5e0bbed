/*
 * Keeps a win flag for each level, under a key built from its number.
 */
#include "game/progress/LevelsWon.h"

#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace game {

std::string levelWonKey(int level) { return keys::LevelWonPrefix + std::to_string(level); }

void markLevelWon(int level) { engine::Prefs::setInt(levelWonKey(level), 1); }

// With levelUnlock 4, level 3 needs no flag; level 4 does.
bool levelWon(int level) {
    return level < engine::Prefs::getInt(keys::LevelUnlock, 1) || engine::Prefs::getInt(levelWonKey(level), 0) == 1;
}

}  // namespace game
