#pragma once
// What of the keyboard and mouse reaches the game while a full-screen advert covers it: the advert
// has the pointer (its own close button), and a key pressed at it is no shot, grenade or step.
// A key held while the advert shows stays out of the game until it is let go, so that nothing is
// found held, and walks on, when the advert closes.

#include <array>

#include "engine/platform/WindowEvent.h"
#include "game/progress/KeyBindings.h"

namespace app {

class AdvertInputGate {
public:
    // Whether the window event goes on to the game's input. Under an advert only Esc (the pause
    // key, as it always was), F12 (the inspector), a first touch (it shows the on-screen controls)
    // and the focus going away pass; clicks, the wheel, looking and every other key stay out.
    static bool passes(const engine::WindowEvent& e, bool advertShowing);

    // Once a frame for each held-key action: whether the key `down` now counts as held.
    bool held(game::KeyAction action, bool down, bool advertShowing);

private:
    std::array<bool, game::kKeyActionCount> heldUnderAdvert_{};
};

}  // namespace app
