#pragma once
// How the level in play stands, as reports and the bot read it. The level controller sets it.

#include <string>

namespace game {

class LevelOutcome {
public:
    enum class State { Playing, Won, Lost };
    static State state() { return state_; }
    static void set(State s) { state_ = s; }
    static std::string text() {
        switch (state_) {
            case State::Won: return "won";
            case State::Lost: return "lost";
            default: return "playing";
        }
    }

private:
    static inline State state_ = State::Playing;
};

}  // namespace game
