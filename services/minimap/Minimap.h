#pragma once
// The markers currently on the minimap (of the current session), for the renderer to draw.

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"

namespace services {

class MinimapMarker;

class Minimap {
public:
    static void add(MinimapMarker* marker);
    static void remove(MinimapMarker* marker);
    // Live markers, in the order they were shown; markers of destroyed objects are dropped.
    static std::vector<MinimapMarker*> markers();
    static size_t count();
};

}  // namespace services
