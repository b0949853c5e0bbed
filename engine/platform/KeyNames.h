#pragma once
// The keys' names as a player reads them ("W", "Space", "Shift", "F5") and as the store keeps them.

#include <string_view>

#include "engine/platform/WindowEvent.h"

namespace engine {

// The left Shift, Ctrl and Alt are "Shift", "Ctrl" and "Alt"; Other is "none".
const char* keyName(Key key);
// The key of a name keyName gives (case-insensitive), Other for any other text.
Key keyNamed(std::string_view name);

}  // namespace engine
