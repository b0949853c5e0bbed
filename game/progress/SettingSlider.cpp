/*
 * Ties one Slider to one stored player setting, chosen by the setting field. onEnable carries the
 * value from PlayerSettings to the slider, Changed carries it back, and both finish in say, which
 * writes the label from the slider's own value. Without a Slider on the object both do nothing.
 */
#include "game/progress/SettingSlider.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerSettings.h"

namespace game {

engine::Slider* SettingSlider::slider() { return getComponent<engine::Slider>(); }

void SettingSlider::onEnable() {
    auto* s = slider();
    if (!s) return;
    switch (setting) {
        case Setting::MusicVolume: s->showValue(PlayerSettings::musicVolume()); break;
        case Setting::EffectsVolume: s->showValue(PlayerSettings::effectsVolume()); break;
        case Setting::MouseSensitivity: s->showValue(PlayerSettings::mouseSensitivity()); break;
    }
    say(s->value);
}

void SettingSlider::Changed() {
    auto* s = slider();
    if (!s) return;
    switch (setting) {
        case Setting::MusicVolume: PlayerSettings::setMusicVolume(s->value); break;
        case Setting::EffectsVolume: PlayerSettings::setEffectsVolume(s->value); break;
        case Setting::MouseSensitivity: PlayerSettings::setMouseSensitivity(s->value); break;
    }
    // Only the two volumes concern the mixer. They are stored first, because applyAudio is handed
    // the world and not the new value.
    if (setting != Setting::MouseSensitivity) PlayerSettings::applyAudio(world());
    say(s->value);
}

std::string SettingSlider::words(float value) const {
    switch (setting) {
        // Rounded to the nearest whole percent: 0.756 reads as 76%, where a plain cast would give
        // 75%.
        case Setting::MusicVolume: return fmt::format("Music volume: {}%", std::lround(value * 100.f));
        case Setting::EffectsVolume: return fmt::format("Effects volume: {}%", std::lround(value * 100.f));
        case Setting::MouseSensitivity: return fmt::format("Mouse sensitivity: {:.2f}x", value);
    }
    // Reached only when setting holds a number outside the enum; the label then becomes empty.
    return {};
}

// The label is optional: with no text behind the handle, the slider still works.
void SettingSlider::say(float value) {
    if (auto* t = label.get()) t->text = words(value);
}

namespace {
const engine::Registration<SettingSlider> reg("SettingSlider", [](auto& t) {
    t.field("setting", &SettingSlider::setting)
        .field("label", &SettingSlider::label)
        .op("Changed", &SettingSlider::Changed);
});
}  // namespace

}  // namespace game
