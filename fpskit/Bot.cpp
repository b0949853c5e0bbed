/*
 * Holds the autopilot's on/off state, skill and settings, shared by the whole process.
 */
#include "fpskit/Bot.h"

#include "engine/core/World.h"
#include "fpskit/BotSystem.h"
#include "fpskit/InputActions.h"

namespace fpskit {

BotSkill Bot::skill_ = BotSkill::Average;
BotSettings Bot::settings_ = botSettingsFor(BotSkill::Average);

void Bot::setEnabled(bool on) {
    enabled_ = on;
    if (on) {
        if (auto* w = engine::World::active()) w->system<BotSystem>();
    } else {
        // Releases held inputs, which would otherwise outlast the bot.
        InputActions::setHeld(Action::Fire, false);
        InputActions::setHeld(Action::Run, false);
        InputActions::setMove({0.f, 0.f});
    }
}

void Bot::setSkill(BotSkill skill) {
    skill_ = skill;
    // Replaces the whole set, discarding changes made through settings().
    settings_ = botSettingsFor(skill);
}

}  // namespace fpskit
