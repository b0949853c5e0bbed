#pragma once
// The autopilot: when on, the BotSystem plays the current player through the same input actions
// a person would use.

#include "fpskit/BotSettings.h"
#include "fpskit/BotSkill.h"

namespace fpskit {

class Bot {
public:
    static void setEnabled(bool on);
    static bool enabled() { return enabled_; }
    static BotSettings& settings() { return settings_; }
    // Sets the skill and the settings that go with it (average unless set).
    static void setSkill(BotSkill skill);
    static BotSkill skill() { return skill_; }

private:
    static inline bool enabled_ = false;
    static BotSkill skill_;
    static BotSettings settings_;
};

}  // namespace fpskit
