#pragma once
// The sound and music switches of the reward menu's settings panel. Besides its picture each
// switch says its state in words, in the names the other screens use: "Effects: on", "Music: off".

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class SettingsMenuListener : public engine::Component {
public:
    engine::Handle<engine::Image> soundToggleImage;
    engine::Handle<engine::Image> musicToggleImage;
    engine::Handle<engine::Text> soundLabel;  // the switches' words; optional
    engine::Handle<engine::Text> musicLabel;
    std::string soundOnSprite = "sound_on_check";
    std::string soundOffSprite = "sound_off_close";
    std::string musicOnSprite = "music_on_check";
    std::string musicOffSprite = "music_off_close";
    // What the renderer draws for each picture.
    engine::Icon soundOnIcon = engine::Icon::Check;
    engine::Icon soundOffIcon = engine::Icon::Close;
    engine::Icon musicOnIcon = engine::Icon::Check;
    engine::Icon musicOffIcon = engine::Icon::Close;
    int soundState = 1;  // 1 = on
    int musicState = 1;

    // Each time the panel is shown: the stored values and their pictures.
    void onEnable() override;

    void ToggleSound();
    void TogglMusic();
    void UpdateSoundToggleUI();
    void UpdateMusicToggleUI();
};

}  // namespace game
