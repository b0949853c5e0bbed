/*
 * Connects the bot's global switch and skill to callers that pass text, turning an unknown skill
 * name into an error message.
 */
#include "app/BotControl.h"

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "fpskit/Bot.h"

namespace app {

bool setBotEnabled(bool on, std::string&) {
    fpskit::Bot::setEnabled(on);
    return true;
}

bool setBotSkill(const std::string& skill, std::string& error) {
    const auto s = fpskit::parseBotSkill(skill);
    if (!s) {
        error = "the bot's skill is novice, average or expert, not '" + skill + "'";
        return false;
    }
    fpskit::Bot::setSkill(*s);
    return true;
}

std::string botSkillName() { return std::string(fpskit::botSkillName(fpskit::Bot::skill())); }

void attachBot(ScenarioRunner& runner, GameSession& session) {
    std::string ignored;
    // Sets the starting skill once; a step that names another changes it for later steps too.
    setBotSkill(session.options().botSkill, ignored);
    runner.setBot = [](bool on, const std::string& skill, std::string& error) {
        // A bad skill name returns before the switch is touched.
        if (!skill.empty() && !setBotSkill(skill, error)) return false;
        return setBotEnabled(on, error);
    };
}

}  // namespace app
