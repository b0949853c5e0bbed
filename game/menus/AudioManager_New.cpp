/*
 * Plays sound effects and background music through two audio sources, with one shared instance for
 * the whole game. The first object created claims the instance, and the static click and coin
 * helpers go through it. Mute states come from the saved preferences when the component is
 * enabled, and the play methods check them before starting anything.
 */
#include "game/menus/AudioManager_New.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace game {

void AudioManager_New::onCreate() {
    // A second manager destroys its whole object, not just this component, and leaves the first in
    // place.
    if (auto* other = instance.get(); other && other != this) {
        world().destroy(&object());
        return;
    }
    instance = this;
}

void AudioManager_New::onEnable() {
    // A duplicate awaiting destruction must not touch its sources, so only the instance applies
    // the preferences.
    if (instance.get() == this) SetVolumes();
}

void AudioManager_New::SetAudioMute(engine::AudioSource* source, int state) {
    // Zero mutes and any other number unmutes.
    if (source) source->setMute(state == 0);
}

void AudioManager_New::SetVolumes() {
    // With nothing saved the default is 1, so both sources start audible.
    SetAudioMute(soundSource.get(), engine::Prefs::getInt(keys::SoundVolumed, 1));
    SetAudioMute(musicSource.get(), engine::Prefs::getInt(keys::MusicVolumed, 1));
}

// The shared path of the four effect methods; a missing source, a muted one or an empty clip name
// plays nothing.
void AudioManager_New::playEffect(const std::string& clip) {
    auto* s = soundSource.get();
    if (s && !s->mute && !clip.empty()) s->playOneShot(clip);
}

void AudioManager_New::Play_ButtonClickSound() { playEffect(clickSound); }
void AudioManager_New::Play_CoinSound() { playEffect(Coin_Sound); }
void AudioManager_New::PlayGameOverSound() { playEffect(gameOverSound); }
void AudioManager_New::Play_WinSound() { playEffect(gameWinSound); }

void AudioManager_New::PlayBGMusic() {
    auto* m = musicSource.get();
    // A muted call is dropped, not postponed: unmuting later through SetVolumes does not start the
    // music, so this must be called again.
    if (!m || m->mute) return;
    m->setClip(bgMusic);
    m->play();
    m->setLoop(true);
    isBGMusicPlaying = true;
}

void AudioManager_New::StopBGMusic() {
    auto* m = musicSource.get();
    // While muted this returns early, leaving the clip, the loop setting and isBGMusicPlaying as
    // they were.
    if (!m || m->mute) return;
    m->setClip("");
    m->stop();
    m->setLoop(false);
    isBGMusicPlaying = false;
}

// Unlike StopBGMusic, this also acts on a muted source, and it leaves isBGMusicPlaying unchanged.
void AudioManager_New::StopGameplayMusic() {
    auto* m = musicSource.get();
    if (!m) return;
    m->setClip("");
    m->stop();
    m->setLoop(false);
}

// Callers need no manager of their own; without a live instance the click is simply skipped.
void AudioManager_New::click() {
    if (auto* a = instance.get()) a->Play_ButtonClickSound();
}

void AudioManager_New::coin() {
    if (auto* a = instance.get()) a->Play_CoinSound();
}

namespace {
const engine::Registration<AudioManager_New> reg("AudioManager_New", [](auto& t) {
    t.field("soundSource", &AudioManager_New::soundSource)
        .field("musicSource", &AudioManager_New::musicSource)
        .field("clickSound", &AudioManager_New::clickSound)
        .field("Coin_Sound", &AudioManager_New::Coin_Sound)
        .field("gameOverSound", &AudioManager_New::gameOverSound)
        .field("gameWinSound", &AudioManager_New::gameWinSound)
        .field("bgMusic", &AudioManager_New::bgMusic)
        .field("isBGMusicPlaying", &AudioManager_New::isBGMusicPlaying)
        .op("SetVolumes", &AudioManager_New::SetVolumes)
        .op("Play_ButtonClickSound", &AudioManager_New::Play_ButtonClickSound)
        .op("Play_CoinSound", &AudioManager_New::Play_CoinSound)
        .op("PlayGameOverSound", &AudioManager_New::PlayGameOverSound)
        .op("Play_WinSound", &AudioManager_New::Play_WinSound)
        .op("PlayBGMusic", &AudioManager_New::PlayBGMusic)
        .op("StopBGMusic", &AudioManager_New::StopBGMusic)
        .op("StopGameplayMusic", &AudioManager_New::StopGameplayMusic)
        .op("PlayGameplayMusic", &AudioManager_New::PlayGameplayMusic);
});
}  // namespace

}  // namespace game
