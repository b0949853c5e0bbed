#pragma once
// A settings slider for one of the player's values (music volume, effects volume, mouse
// sensitivity). Shown, it puts the stored value on its Slider and in its label; moved, it stores
// the new value at once and applies it (the volumes to the mixer now; the mouse from its next
// movement). Bind the Slider's onValueChanged to `Changed`.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class SettingSlider : public engine::Component {
public:
    enum class Setting : int { MusicVolume = 0, EffectsVolume = 1, MouseSensitivity = 2 };
    friend constexpr std::array<const char*, 3> enumNames(Setting*) {
        return {"MusicVolume", "EffectsVolume", "MouseSensitivity"};
    }
    Setting setting = Setting::MusicVolume;
    engine::Handle<engine::Text> label;  // "Music volume: 80%"

    void onEnable() override;
    void Changed();

    // The label's words for `value` of this setting.
    std::string words(float value) const;

private:
    engine::Slider* slider();
    void say(float value);
};

}  // namespace game
