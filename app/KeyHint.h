#pragma once
// The desktop keys, shown once per install in a short message as level 1 starts.

#include <string>

namespace app {

inline constexpr double kKeyHintSeconds = 9.0;

// Shows the hint (fpskit::HudMessages) when the saved level is 1 and it was never shown, and
// marks it shown in the store (game::keys::KeyHintShown). Returns whether it showed it now. Not
// while the touch controls show: keys mean nothing there, and the hint would lie over the buttons.
bool showKeyHintOnce(double now);

// The current session's keys (game::KeyBindings), as the player bound them.
std::string keyHintText();

}  // namespace app
