#pragma once
// What the pause key (Esc) does in a level: pause, resume, or back out of the settings to the pause
// panel. It presses the shown buttons a player would press, so the panels' own rules apply.

namespace engine {
class World;
}

namespace app {

class PauseKey {
public:
    enum class Outcome {
        None,            // nothing to pause here (a menu, an ended level)
        Paused,          // the game stopped and the pause panel is up
        Resumed,         // the game runs again
        BackToPause,     // the settings closed; the pause panel is up, the game still stopped
        BackToSettings,  // the control layout editor closed back to the settings
    };
    static Outcome press(engine::World& world);
};

}  // namespace app
