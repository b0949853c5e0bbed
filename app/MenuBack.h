#pragma once
// What Esc does in the menus: press the way back of the panel on top.

namespace engine {
class Button;
class World;
}  // namespace engine

namespace app {

// Presses the last shown, pressable button in drawing order (the top panel's) that is a way back:
// one named "Back", or a close button (its picture the Close icon, the × of the reward screen's
// panels); returns it, or nullptr when no panel offers one.
engine::Button* pressMenuBack(engine::World& world);

}  // namespace app
