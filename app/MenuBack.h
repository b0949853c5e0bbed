#pragma once
// What Esc does in the menus: press the Back button of the panel on top.

namespace engine {
class Button;
class World;
}  // namespace engine

namespace app {

// Presses the last shown, pressable button named "Back" in drawing order (the top panel's) and
// returns it; nullptr when no panel offers one.
engine::Button* pressMenuBack(engine::World& world);

}  // namespace app
