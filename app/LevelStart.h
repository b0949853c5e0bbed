#pragma once
// How a bot run of a level starts: straight into "GamePlay" at that level, with no menus, the bot
// at the controls and the kit every run is measured with.

#include <string>

namespace app {

class GameSession;

constexpr int kStartPacks = 2;  // every run starts with two health packs and two grenades
constexpr int kStartGrenades = 2;

// Saves `level` as unlocked and chosen, gives the start kit, turns the bot on at `skill` and loads
// "GamePlay". False with `error` set when the skill is unknown or the scene does not load.
bool startBotLevel(GameSession& session, int level, const std::string& skill, std::string& error);

}  // namespace app
