#pragma once
// What the window hands on of the platform's input: keys, the mouse, touches and losing focus,
// already read from the platform's own events, so that code above the engine never sees them.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

// The keys a player may press or bind; every other key is Other. New keys go at the end, so that
// the first ones keep their values.
enum class Key {
    Other,
    Escape,
    W,
    A,
    S,
    D,
    R,
    G,
    C,
    Q,
    E,
    H,
    F,
    Space,
    LeftShift,
    RightShift,
    F12,
    B,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Up,
    Down,
    Left,
    Right,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Tab,
    Enter,
    Backspace,
    CapsLock,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
};

enum class MouseButton { Other, Left, Right, Middle };

struct WindowEvent {
    enum class Type {
        Other,      // anything else the window saw (it still counts as an event)
        KeyDown,    // `key`, `repeat`
        MouseMove,  // `move`, `position`, `fromTouch`
        MouseDown,  // `button`, `position`, `fromTouch`
        MouseUp,    // `button`, `position`, `fromTouch`
        Wheel,      // `wheel`
        TouchDown,  // a finger on a touch screen: `finger`, `position`
        TouchMove,  // `finger`, `position`, `move`
        TouchUp,    // `finger`, `position`
        FocusLost,  // the window no longer has the keyboard
    };
    Type type = Type::Other;
    Key key = Key::Other;
    bool repeat = false;      // a held key's repeat
    glm::vec2 move{0.f};      // pixels since the last move; y grows downwards
    glm::vec2 position{0.f};  // window pixels from the top-left corner
    MouseButton button = MouseButton::Other;
    int wheel = 0;  // steps; up is positive
    // A mouse event the platform made up from a touch (it repeats the first finger as the mouse):
    // the finger's own Touch events carry it, so it is no click on the world.
    bool fromTouch = false;
    std::int64_t finger = 0;  // which finger, for as long as it touches
};

}  // namespace engine
