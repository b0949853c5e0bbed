#include "app/PauseKey.h"

#include <string_view>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/progress/GameManager.h"

namespace app {

namespace {

// A shown, interactable button bound to `op`, or null.
engine::Button* shownButtonCalling(engine::World& world, std::string_view op) {
    for (engine::Button* b : world.findObjectsOfType<engine::Button>(false)) {
        if (!b->canPress()) continue;
        for (const auto& binding : b->onClick)
            if (binding.call == op) return b;
    }
    return nullptr;
}

bool pressIfShown(engine::World& world, std::string_view op) {
    engine::Button* b = shownButtonCalling(world, op);
    return b && b->press();
}

}  // namespace

PauseKey::Outcome PauseKey::press(engine::World& world) {
    // The innermost panel first: the layout editor, then the settings, then the pause panel.
    if (pressIfShown(world, "CustomizationSave")) return Outcome::BackToSettings;
    if (pressIfShown(world, "SetingBack")) {
        // Closing the settings lets time run; when they were opened from the pause panel the
        // player is back on that panel, so the game stays stopped.
        auto* manager = game::GameManager::instance.get();
        auto* pause = manager ? manager->pnPause.get() : nullptr;
        if (pause && pause->activeInHierarchy()) {
            manager->btn_pause();
            return Outcome::BackToPause;
        }
        return Outcome::Resumed;
    }
    if (pressIfShown(world, "btn_resume")) return Outcome::Resumed;
    if (pressIfShown(world, "btn_pause")) return Outcome::Paused;
    return Outcome::None;
}

}  // namespace app
