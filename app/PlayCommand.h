#pragma once
// `hunt play`: the game in a window, or headless (optionally with the bot at the controls).

#include "app/Options.h"

namespace app {

int runPlay(const Options& options);

}  // namespace app
