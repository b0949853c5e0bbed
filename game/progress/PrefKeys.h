#pragma once
// Every key the game keeps in the preference store, in one place. Absent keys read as the
// defaults noted here. The names are the stored format: never rename one.

namespace game::keys {

// Level progress (int).
inline constexpr const char* Level = "level";              // level chosen to play, from 1; absent 1
inline constexpr const char* LevelUnlock = "levelUnlock";  // highest unlocked level; absent 1
inline constexpr const char* Score = "score";              // the coin balance; absent 0

// Items and weapons (int; 1 = owned).
inline constexpr const char* Pistol = "Pistol";
inline constexpr const char* M416 = "M146";  // the assault rifle's key really is "M146"
inline constexpr const char* Mp5 = "Mp5";
inline constexpr const char* Sniper = "Sniper";
inline constexpr const char* Grenade = "grenade";        // grenades owned
inline constexpr const char* GiveHealth = "GiveHealth";  // health packs owned

// Flags (int).
inline constexpr const char* EliteMissionPanel = "EliteMissionPanel";
inline constexpr const char* WatchaddCoin = "WatchaddCoin";
inline constexpr const char* WatchaddHealth = "WatchaddHealth";
inline constexpr const char* WatchaddGrenade = "WatchaddGrenade";
inline constexpr const char* SkipLevel = "SkipLevel";
inline constexpr const char* RateUs = "rateUs";  // main-menu start count; absent 1
inline constexpr const char* AcceptPrivacy = "AcceptPrivacy";
inline constexpr const char* RemoveAds = "RemoveAds";
inline constexpr const char* HasSeenRewardedPanel = "HasSeenRewardedPanel";
inline constexpr const char* SoundVolumed = "SoundVolumed";  // absent 1
inline constexpr const char* MusicVolumed = "MusicVolumed";  // absent 1

// Times (text).
inline constexpr const char* LastSpinTime = "LastSpinTime";    // local date-time of the last spin
inline constexpr const char* LastChestOpen = "LastChestOpen";  // local ticks of the last chest opening

// Carried by the progress record only (int).
inline constexpr const char* Control = "control";              // absent 1
inline constexpr const char* SwordSelected = "swordSelected";  // absent 1
inline constexpr const char* Sword1Unlock = "sword1Unlock";
inline constexpr const char* Sword2Unlock = "sword2Unlock";

// Desktop play (kept by the kit and the window): when the on-screen controls show (text "auto",
// "always" or "never"; absent auto) and whether the key hint of level 1 was shown (int).
inline constexpr const char* TouchControls = "touchControls";
inline constexpr const char* KeyHintShown = "keyHintShown";  // app/KeyHint.h writes it

// Captions of the animals' calls (int): 1 shown, 0 not; absent, the player has not chosen, and
// they show while level 1 is played only (CaptionsSetting).
inline constexpr const char* Captions = "captions";
// Level N won at least once: "levelWon<N>" (int 1), for the level selection's ticks
// (game/progress/LevelsWon.h).
inline constexpr const char* LevelWonPrefix = "levelWon";

// On-screen control layout: "Customized<N>" (text "true" once moved) and <Stem>X/Y/Z (float).
inline constexpr const char* CustomizedPrefix = "Customized";

}  // namespace game::keys
