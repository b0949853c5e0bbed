#pragma once
// The game in a window: engine/render's window and renderers drive it, so nothing here includes
// SDL, OpenGL or Dear ImGui.

#include "app/Options.h"

namespace app {

// Runs the windowed game until the player quits; returns the exit code.
int runWindowed(const Options& options);

}  // namespace app
