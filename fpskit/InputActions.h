#pragma once
// The player's input as actions, whoever produces them: the window layer (keyboard and mouse),
// the on-screen buttons and joystick, and the bot. The kit's components read them each frame.
//
// An action is held (a key down), toggled (run, crouch and zoom stay on after a tap), or pressed
// (a one-frame event such as a button click). Presses are cleared at the end of each frame. Each
// session has its own.

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace fpskit {

enum class Action {
    Fire,
    Zoom,
    GunChange,
    GunPickup,
    GunDrop,
    Jump,
    Reload,
    Run,
    Crouch,
    Grenade,
    UseHealthPack,
    GunPrevious,  // GunChange goes to the next owned gun, this one back
    Count
};

class InputActions {
public:
    static constexpr int kCount = static_cast<int>(Action::Count);

    // A one-frame event; for run, crouch and zoom it flips the toggled state instead.
    static void press(Action a);
    static void setHeld(Action a, bool held);
    static bool held(Action a);
    // Pressed during this frame (or since the last end of frame).
    static bool pressed(Action a);
    // Held, pressed or toggled on.
    static bool active(Action a);
    static bool toggled(Action a);
    static void setToggled(Action a, bool on);
    static bool isToggle(Action a);

    // Virtual joystick: x right, y forward, each -1..1 (longer vectors are cut to length 1).
    static glm::vec2 move();
    static void setMove(glm::vec2 m);
    // Look change in degrees: x turns right, y looks up; added up until the end of the frame.
    static glm::vec2 look();
    static void addLook(glm::vec2 degrees);

    // Clears presses and the look change (the kit's input system calls this after each frame).
    static void endFrame();

    static std::optional<Action> parse(std::string_view name);  // "fire", "gunChange", ...
    static const char* name(Action a);
};

}  // namespace fpskit
