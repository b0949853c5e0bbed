#pragma once
// How well the bot plays. Levels are measured with it, so the three skills stand for three kinds
// of player: a beginner, an ordinary player and one who never lets an animal close.

#include <optional>
#include <string>
#include <string_view>

#include "fpskit/BotSettings.h"

namespace fpskit {

enum class BotSkill { Novice, Average, Expert };

// "novice", "average" or "expert".
std::string_view botSkillName(BotSkill skill);
std::optional<BotSkill> parseBotSkill(std::string_view name);
// The bot's settings for a skill; Expert is the bot as it always played.
BotSettings botSettingsFor(BotSkill skill);

}  // namespace fpskit
