#pragma once
// The game in a window: SDL2, OpenGL 3.3 and Dear ImGui.

#include "app/Options.h"

namespace app {

// Runs the windowed game until the player quits; returns the exit code.
int runWindowed(const Options& options);

}  // namespace app
