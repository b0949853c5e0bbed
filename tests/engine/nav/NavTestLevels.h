#pragma once
// Small levels shared by the navigation tests: quick to build even under the sanitizers.

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"

namespace navtest {

inline engine::NavBuildSettings settings() {
    engine::NavBuildSettings s;
    s.cellSize = 0.25f;
    s.cellHeight = 0.2f;
    s.tileSize = 32;  // 8 m tiles, so even small levels span several
    return s;
}

// 40 x 40 m flat ground, x and z from -20 to 20.
inline engine::NavGeometry flat() { return engine::makeGrid(40.0f, 40.0f, 2.0f); }

// Flat ground with a wall across x = 0 from z = -8 to 8: walking from x = -10 to 10 at z = 0
// has to go round one of its ends.
inline engine::NavGeometry walled() {
    engine::NavGeometry g = flat();
    g.addBox({0.0f, 1.5f, 0.0f}, {0.5f, 1.5f, 8.0f});
    return g;
}

}  // namespace navtest
