#pragma once
// `hunt soak --minutes N`: the bot plays levels, goes through the menus and replays, headless, for
// N minutes of wall time, printing resident memory at intervals.

#include "app/Options.h"

namespace app {

int runSoak(const Options& options);

}  // namespace app
