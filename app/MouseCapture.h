#pragma once
// When the window holds the mouse for looking around. A click on the world takes it; Esc's pause
// lets it go and the resume gives it back; an advert over the game lets it go for the advert's
// own close button and, once the game runs again, gives it back as the advert found it.

namespace app {

class MouseCapture {
public:
    enum class Change { None, Take, Release };

    // A live player who can look around: alive and the game not paused.
    static bool playable();

    // Once a frame before the world steps: `held` is whether the window holds the mouse now.
    Change frame(bool held, bool advertShowing);
    // Esc paused the game: the mouse comes back at the resume when it was held.
    void paused(bool held) { takeAtResume_ = held; }
    // Esc resumed the game: the mouse is taken at once while the game runs.
    Change resumed();

    // A left press: on the world with the mouse free it only takes the mouse (Take); with the
    // mouse held it fires (Fire), unless the press that took the mouse is still down: the platform
    // may report that press again once the mouse is held, and it is still no shot.
    enum class Press { Ignore, Take, Fire };
    Press leftDown(bool held, bool overUi);
    // The left button's release: false when it ends the press that took the mouse, which fired
    // nothing to let go of.
    bool leftUp();

private:
    bool takeAtResume_ = false;
    bool takingPressDown_ = false;
};

}  // namespace app
