/*
 * Polls whether the screen's music object is shown and paints the two buttons and the label to
 * match. It keeps no state of its own, so it cannot drift from the real switch.
 */
#include "game/menus/MusicSwitchState.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MainMenuUI.h"
#include "game/progress/GameManager.h"

namespace game {
namespace {

void paint(engine::SceneObject* button, const glm::vec4& color) {
    if (!button) return;
    // Writes only on a change, since this runs every frame.
    if (auto* image = button->getComponent<engine::Image>(); image && image->color != color) image->color = color;
}

}  // namespace

bool MusicSwitchState::musicOn() const {
    // The main menu follows a kept music object across scenes, so ask the screen's manager.
    engine::SceneObject* music = nullptr;
    // The main menu comes first, and the level is asked only when there is no menu. A menu without
    // a music object therefore reads as off, even if a level has one.
    if (auto* menu = MainMenuUI::instance.get()) music = menu->Music.get();
    else if (auto* level = GameManager::instance.get()) music = level->music.get();
    return music && music->activeSelf();
}

void MusicSwitchState::refresh() {
    const bool on = musicOn();
    paint(onButton.get(), on ? onColor : idleColor);
    paint(offButton.get(), on ? idleColor : offColor);
    if (auto* t = label.get()) {
        const char* text = on ? "Music: on" : "Music: off";
        // The label too is written only when its wording changes.
        if (t->text != text) t->text = text;
    }
}

namespace {
const engine::Registration<MusicSwitchState> reg("MusicSwitchState", [](auto& t) {
    t.field("onButton", &MusicSwitchState::onButton)
        .field("offButton", &MusicSwitchState::offButton)
        .field("label", &MusicSwitchState::label)
        .field("onColor", &MusicSwitchState::onColor)
        .field("offColor", &MusicSwitchState::offColor)
        .field("idleColor", &MusicSwitchState::idleColor);
});
}  // namespace

}  // namespace game
