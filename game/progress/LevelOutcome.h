#pragma once
// How the level in play stands, as reports and the bot read it. The level controller sets it.

#include <string>

namespace game {

class LevelOutcome {
public:
    enum class State { Playing, Won, Lost };
    static State state() { return state_; }
    static void set(State s) { state_ = s; }
    // Animals killed since the level started (for summaries).
    static int kills() { return kills_; }
    static void addKill() { ++kills_; }
    static void startLevel() {
        state_ = State::Playing;
        kills_ = 0;
    }
    static std::string text() {
        switch (state_) {
            case State::Won: return "won";
            case State::Lost: return "lost";
            default: return "playing";
        }
    }

private:
    static inline State state_ = State::Playing;
    static inline int kills_ = 0;
};

}  // namespace game
