#pragma once
// Short messages for the player ("no grenades", the key hint): one at a time, the newest wins,
// each shown for its own number of unscaled seconds. The window draws the current one. Each
// session has its own.

#include <string>

namespace fpskit {

class HudMessages {
public:
    static void show(std::string text, double seconds, double now);
    // The message on screen at `now`, or empty; `fade` goes from 1 to 0 over its last half second.
    static const std::string& current(double now, float* fade = nullptr);
};

}  // namespace fpskit
