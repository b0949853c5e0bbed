#pragma once
// Amounts that the animals' scenes give per frame (a bite's damage, the chaser's step) are taken as
// amounts per sixtieth of a second of game time: the same figures at 60 frames a second, and the
// same play at any frame rate.

#include <cmath>

namespace game {

inline constexpr float kReferenceFrameRate = 60.f;  // frames per second the scene amounts are given for

// How many reference frames `seconds` of game time make (0 while time stands still).
inline float perReferenceFrame(float seconds) { return seconds * kReferenceFrameRate; }

// The share of the remaining way covered in `seconds` by something that covers `shareAtReference`
// of it every reference frame (a turn by half the remaining angle each frame).
inline float shareOver(float shareAtReference, float seconds) {
    return 1.f - std::pow(1.f - shareAtReference, perReferenceFrame(seconds));
}

}  // namespace game
