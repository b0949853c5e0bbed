/*
 * Keeps the bot's switch, skill and settings in the current session and lets go of the inputs when
 * it is turned off.
 */
#include "fpskit/Bot.h"

#include "engine/core/Session.h"
#include "engine/core/World.h"
#include "fpskit/BotSystem.h"
#include "fpskit/InputActions.h"

namespace fpskit {

namespace {
struct State {
    bool enabled = false;
    BotSkill skill = BotSkill::Average;
    BotSettings settings = botSettingsFor(BotSkill::Average);
};
State& state() { return engine::Session::current().slot<State>(); }
}  // namespace

bool Bot::enabled() { return state().enabled; }
BotSettings& Bot::settings() { return state().settings; }
BotSkill Bot::skill() { return state().skill; }

void Bot::setEnabled(bool on) {
    state().enabled = on;
    if (on) {
        // Without an active world only the flag is set.
        if (auto* w = engine::World::active()) w->system<BotSystem>();
    } else {
        InputActions::setHeld(Action::Fire, false);
        InputActions::setHeld(Action::Run, false);
        InputActions::setMove({0.f, 0.f});
    }
}

void Bot::setSkill(BotSkill skill) {
    state().skill = skill;
    // Replaces the whole settings, so single values changed through settings() must be set after
    // the skill.
    state().settings = botSettingsFor(skill);
}

}  // namespace fpskit
