#pragma once
// The autopilot: when on, the BotSystem plays the current player through the same input actions
// a person would use.

#include "fpskit/BotSettings.h"
#include "fpskit/BotSkill.h"

namespace fpskit {

// The session's bot.
class Bot {
public:
    static void setEnabled(bool on);
    static bool enabled();
    static BotSettings& settings();
    // Sets the skill and the settings that go with it (average unless set).
    static void setSkill(BotSkill skill);
    static BotSkill skill();
};

}  // namespace fpskit
