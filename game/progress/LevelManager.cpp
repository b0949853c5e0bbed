/*
 * Settles which level is played when the scene starts, from a test override or the saved record,
 * then puts the player on that level's spawn point and activates its root object. The other roots
 * are left as the scene has them, since nothing here hides them.
 */
#include "game/progress/LevelManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Preference.h"

namespace game {

void LevelManager::onStart() {
    // The test number is saved too, replacing the player's stored choice, so that later readers of
    // the store get the same level.
    if (testLevel) {
        curLevel = testLevelNum;
        Preference p = Preference::Instance();
        p._level = testLevelNum;
        p.Save();
    } else {
        curLevel = Preference::Instance()._level;
    }
    if (curLevel == 9) {
        if (auto* t = Level9Timer.get()) t->setActive(true);
    }
    // Levels count from 1 and the list from 0, so level 3 is entry 2. Level 0 would wrap to a huge
    // index, so use index only once inRange holds.
    const auto index = static_cast<size_t>(curLevel - 1);
    const bool inRange = curLevel >= 1 && index < Levels.size();
    if (!inRange) {
        // The scene cannot show a level it does not hold; say so rather than index past the list.
        engine::Log::error(
            fmt::format("LevelManager: level {} is not in this scene ({} levels)", curLevel, Levels.size()));
    }
    if (inRange && respawnPlayer) {
        auto* player = Player.get();
        // The spawn list may be shorter than Levels; without an entry the player stays where the
        // scene put it.
        auto* spawn = index < playerSpawns.size() ? playerSpawns[index].get() : nullptr;
        if (player && spawn) {
            player->setPosition(spawn->position());
            player->setRotation(spawn->rotation());
        }
    }
    if (inRange) {
        if (auto* level = Levels[index].get()) level->setActive(true);
    }
    engine::Log::info(fmt::format("level {}", engine::Prefs::getInt(keys::Level, 1)));
}

namespace {
const engine::Registration<LevelManager> reg("LevelManager", [](auto& t) {
    t.field("Levels", &LevelManager::Levels)
        .field("Player", &LevelManager::Player)
        .field("respawnPlayer", &LevelManager::respawnPlayer)
        .field("playerSpawns", &LevelManager::playerSpawns)
        .field("curLevel", &LevelManager::curLevel)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum)
        .field("Level9Timer", &LevelManager::Level9Timer);
});
}

}  // namespace game
