/*
 * Reads two stored ints, turns each into a picture and a line of text, and writes them back on a
 * press. A press runs one path: click sound, flip and store the value, redraw that switch, then
 * let the audio manager apply the volumes. soundState and musicState mirror the store while the
 * panel is shown; onEnable reloads them, so a change made elsewhere appears the next time the
 * panel opens. The sound and music halves share only the helpers at the top.
 */
#include "game/menus/SettingsMenuListener.h"

#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "game/menus/AudioManager_New.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {

// Flips a stored switch: 1 goes to 0, anything else (a damaged 5 too) to 1.
int toggle(const char* key, int current) {
    // The flip starts from the caller's copy, not from a fresh read of the store, and the result
    // is returned so that the caller's field and the stored value stay equal.
    const int next = current == 1 ? 0 : 1;
    engine::Prefs::setInt(key, next);
    engine::Prefs::flush();
    return next;
}

// On exactly when the stored value is 1, as the picture shows it.
void say(engine::Text* label, const char* name, int state) {
    if (label) label->text = std::string(name) + (state == 1 ? ": on" : ": off");
}

}  // namespace

void SettingsMenuListener::onEnable() {
    // A player with nothing stored gets 1, so both switches start on.
    soundState = engine::Prefs::getInt(keys::SoundVolumed, 1);
    musicState = engine::Prefs::getInt(keys::MusicVolumed, 1);
    UpdateSoundToggleUI();
    UpdateMusicToggleUI();
}

void SettingsMenuListener::ToggleSound() {
    AudioManager_New::click();  // before the switch: turning sound off is still heard
    // The new value is in the store before SetVolumes runs. With no audio manager the choice is
    // still stored and drawn.
    soundState = toggle(keys::SoundVolumed, soundState);
    UpdateSoundToggleUI();
    if (auto* a = AudioManager_New::instance.get()) a->SetVolumes();
}

void SettingsMenuListener::TogglMusic() {
    AudioManager_New::click();
    musicState = toggle(keys::MusicVolumed, musicState);
    UpdateMusicToggleUI();
    if (auto* a = AudioManager_New::instance.get()) a->SetVolumes();
}

void SettingsMenuListener::UpdateSoundToggleUI() {
    // A missing image skips only the picture; the words are still updated. Any state other than 1
    // draws as off, the same test the flip uses.
    if (auto* i = soundToggleImage.get()) {
        i->sprite = soundState == 1 ? soundOnSprite : soundOffSprite;
        i->icon = soundState == 1 ? soundOnIcon : soundOffIcon;
    }
    say(soundLabel.get(), "Effects", soundState);
}

void SettingsMenuListener::UpdateMusicToggleUI() {
    if (auto* i = musicToggleImage.get()) {
        i->sprite = musicState == 1 ? musicOnSprite : musicOffSprite;
        i->icon = musicState == 1 ? musicOnIcon : musicOffIcon;
    }
    say(musicLabel.get(), "Music", musicState);
}

namespace {
const engine::Registration<SettingsMenuListener> reg("SettingsMenuListener", [](auto& t) {
    t.field("soundToggleImage", &SettingsMenuListener::soundToggleImage)
        .field("musicToggleImage", &SettingsMenuListener::musicToggleImage)
        .field("soundLabel", &SettingsMenuListener::soundLabel)
        .field("musicLabel", &SettingsMenuListener::musicLabel)
        .field("soundOnSprite", &SettingsMenuListener::soundOnSprite)
        .field("soundOffSprite", &SettingsMenuListener::soundOffSprite)
        .field("musicOnSprite", &SettingsMenuListener::musicOnSprite)
        .field("musicOffSprite", &SettingsMenuListener::musicOffSprite)
        .field("soundOnIcon", &SettingsMenuListener::soundOnIcon)
        .field("soundOffIcon", &SettingsMenuListener::soundOffIcon)
        .field("musicOnIcon", &SettingsMenuListener::musicOnIcon)
        .field("musicOffIcon", &SettingsMenuListener::musicOffIcon)
        .field("soundState", &SettingsMenuListener::soundState)
        .field("musicState", &SettingsMenuListener::musicState)
        .op("ToggleSound", &SettingsMenuListener::ToggleSound)
        .op("TogglMusic", &SettingsMenuListener::TogglMusic)
        .op("UpdateSoundToggleUI", &SettingsMenuListener::UpdateSoundToggleUI)
        .op("UpdateMusicToggleUI", &SettingsMenuListener::UpdateMusicToggleUI);
});
}  // namespace

}  // namespace game
