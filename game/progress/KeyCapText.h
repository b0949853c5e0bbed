#pragma once
// A key cap on the HUD ("H" beside the health packs): its Text shows the key the player bound to
// `action` (a KeyBindings action name), so a rebound key reads right at once.

#include <string>

#include "engine/core/Component.h"

namespace game {

class KeyCapText : public engine::Component {
public:
    std::string action;  // e.g. "HealthPack"

    void onEnable() override { refresh(); }
    void onFrame() override { refresh(); }

private:
    void refresh();
};

}  // namespace game
