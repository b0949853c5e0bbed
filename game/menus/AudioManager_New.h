#pragma once
// The one sound player of a menu screen: button clicks, coins, win and loss stings and the
// background music, each muted by the stored sound and music switches.

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"

namespace game {

class AudioManager_New : public engine::Component {
public:
    engine::Handle<engine::AudioSource> soundSource;  // effects
    engine::Handle<engine::AudioSource> musicSource;  // music
    std::string clickSound = "click";
    std::string Coin_Sound = "coin";
    std::string gameOverSound = "game_over";
    std::string gameWinSound = "win";
    std::string bgMusic = "menu_music";
    bool isBGMusicPlaying = false;
    static constexpr engine::SessionInstance<AudioManager_New> instance{};

    void onCreate() override;
    void onEnable() override;

    // Mutes the effects and the music by "SoundVolumed" and "MusicVolumed" (absent = on).
    void SetVolumes();
    // Mutes `source` exactly when `state` is 0; no source, nothing.
    static void SetAudioMute(engine::AudioSource* source, int state);
    void Play_ButtonClickSound();
    void Play_CoinSound();
    void PlayGameOverSound();
    void Play_WinSound();
    void PlayBGMusic();
    void StopBGMusic();
    void StopGameplayMusic();
    void PlayGameplayMusic() {}  // nothing: gameplay music belongs to the level

    // The click on the current player, when there is one.
    static void click();
    static void coin();

private:
    void playEffect(const std::string& clip);
};

}  // namespace game
