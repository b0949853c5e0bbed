/*
 * Writes the level and kit to the prefs and sets up the bot before loading the scene, so GamePlay
 * starts with all of it in place.
 */
#include "app/LevelStart.h"

#include "app/BotControl.h"
#include "app/GameSession.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace app {

bool startBotLevel(GameSession& session, int level, const std::string& skill, std::string& error) {
    engine::Prefs::setInt(game::keys::Level, level);
    engine::Prefs::setInt(game::keys::LevelUnlock, level);
    engine::Prefs::setInt(game::keys::GiveHealth, kStartPacks);
    engine::Prefs::setInt(game::keys::Grenade, kStartGrenades);
    // On failure the prefs written above stay changed.
    if (!setBotEnabled(true, error) || !setBotSkill(skill, error)) return false;
    if (!session.world().loadSceneNow("GamePlay")) {
        error = "the scene GamePlay did not load";
        return false;
    }
    return true;
}

}  // namespace app
