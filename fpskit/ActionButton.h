#pragma once
// Puts an on-screen button's click into the kit's input: a Button's onClick names this
// component's Press op ({"target": "Canvas/Controls/Fire", "component": "ActionButton", "call": "Press"}).

#include <string>

#include "engine/core/Component.h"

namespace fpskit {

class ActionButton : public engine::Component {
public:
    std::string action;  // "fire", "zoom", "gunChange", ... (InputActions::parse)

    void onCreate() override;
    // One press of the action (run, crouch and zoom toggle).
    void Press();
    // Held down or released (a touch that stays on the button).
    void Hold(bool down);
};

}  // namespace fpskit
