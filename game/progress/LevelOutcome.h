#pragma once
// How the level in play stands, as reports and the bot read it. The level controller sets it.
// Each session has its own.

#include <string>

#include "engine/core/Session.h"

namespace game {

class LevelOutcome {
public:
    enum class State { Playing, Won, Lost };
    static State state() { return held().state; }
    static void set(State s) { held().state = s; }
    // Animals killed since the level started (for summaries).
    static int kills() { return held().kills; }
    static void addKill() { ++held().kills; }
    // Of those, the kills by a round through a vital zone.
    static int vitalKills() { return held().vitalKills; }
    static void addVitalKill() { ++held().vitalKills; }
    static void startLevel() { held() = Held{}; }
    static std::string text() {
        switch (held().state) {
            case State::Won: return "won";
            case State::Lost: return "lost";
            default: return "playing";
        }
    }

private:
    struct Held {
        State state = State::Playing;
        int kills = 0;
        int vitalKills = 0;
    };
    static Held& held() { return engine::Session::current().slot<Held>(); }
};

}  // namespace game
