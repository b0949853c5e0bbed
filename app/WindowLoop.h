#pragma once
// The game in a window: engine/render's window and renderers drive it, so nothing here includes
// SDL, OpenGL or Dear ImGui.

#include "app/Options.h"

namespace app {

struct ReplayFile;

// Runs the windowed game until the player quits; returns the exit code.
int runWindowed(const Options& options);
// Plays a recorded session again in the window; exit code 1 when it ends otherwise than recorded.
int replayWindowed(const Options& options, const ReplayFile& replay);

}  // namespace app
