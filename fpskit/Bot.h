#pragma once
// The autopilot: when on, the BotSystem plays the current player through the same input actions
// a person would use.

namespace fpskit {

struct BotSettings {
    float engageDistance = 25.f;       // metres: closer than this (and in sight) the bot stops and shoots
    float turnRate = 240.f;            // degrees per second of aim change
    float aimTolerance = 1.5f;         // degrees off target that still fires
    float healBelow = 0.5f;            // share of the start hit points below which a pack is used
    float runBeyond = 30.f;            // metres: farther than this the bot runs
    float grenadeGroupRadius = 6.f;    // metres around the nearest target that make a group
    float grenadeMinDistance = 8.f;    // metres: never throw closer than this
    float grenadeMaxDistance = 18.f;   // metres
    float grenadeCooldown = 6.f;       // seconds between throws
    float repathSeconds = 0.5f;        // seconds between route updates
};

class Bot {
public:
    static void setEnabled(bool on);
    static bool enabled() { return enabled_; }
    static BotSettings& settings() { return settings_; }

private:
    static inline bool enabled_ = false;
    static inline BotSettings settings_{};
};

}  // namespace fpskit
