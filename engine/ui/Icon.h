#pragma once
// The pictures the UI renderer draws itself, named by a sprite's `icon` field in scene files
// ("icon": "Coin"). A picture without one (None) is drawn as a rectangle in its colour.

#include <array>
#include <cstdint>

namespace engine {

enum class Icon : uint8_t {
    None,
    Circle,  // a filled disc; a button under it is round too (the stick, its knob, round buttons)
    Coin,    // a gold disc with a rim; round like Circle
    Heart,   // a health cross
    Pause,
    Play,
    Star,
    Lock,
    Close,  // a cross of two strokes
    Check,
    Back,  // an arrow pointing left
    Next,  // an arrow pointing right
    Crosshair,
    Gear,
};

constexpr std::array<const char*, 14> enumNames(Icon*) {
    return {"None", "Circle", "Coin",  "Heart", "Pause", "Play",      "Star",
            "Lock", "Close",  "Check", "Back",  "Next",  "Crosshair", "Gear"};
}

}  // namespace engine
