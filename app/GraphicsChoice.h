#pragma once
// The Graphics level the window draws at: the settings file's "graphics" when it names one (test
// fixtures and benchmarks pin it there), else the player's stored choice, else "auto".

#include "engine/render/data/GraphicsQuality.h"

namespace app {

class GraphicsChoice {
public:
    // Read afresh each call, so a change in the settings panel shows at once. A word that is no
    // level is logged once and read as "auto"; the store keeps it untouched.
    engine::GraphicsQuality current();

private:
    bool warned_ = false;
};

}  // namespace app
