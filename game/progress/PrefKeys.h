#pragma once
// Every key the game keeps in the preference store, in one place. Absent keys read as the
// defaults noted here. The names are the stored format: never rename one.
// Code above the game (app/) reads and writes them from here. The kit and the services name no key
// of the game: scenes hand them down in fields (the player template's `healthPackKey` and
// `grenadeKey`, `AdConsent.askAfter`). The few keys the kit and the services keep for themselves
// are listed here too, under the names they use (PrefKeys.cpp checks that the two agree).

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
inline constexpr const char* Grenade = "grenade";        // grenades owned (the kit's `Weapon.grenadeKey`)
inline constexpr const char* GiveHealth = "GiveHealth";  // health packs owned (`PlayerCharacter.healthPackKey`)

// Flags (int).
inline constexpr const char* EliteMissionPanel = "EliteMissionPanel";
inline constexpr const char* WatchaddCoin = "WatchaddCoin";
inline constexpr const char* WatchaddHealth = "WatchaddHealth";
inline constexpr const char* WatchaddGrenade = "WatchaddGrenade";
inline constexpr const char* SkipLevel = "SkipLevel";
inline constexpr const char* RateUs = "rateUs";                // main-menu start count; absent 1
inline constexpr const char* AcceptPrivacy = "AcceptPrivacy";  // also `AdConsent.askAfter` in ads_manager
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

// Desktop play: when the on-screen controls show (text "auto", "always" or "never"; absent auto;
// kept by the kit as fpskit::TouchControls::kPrefKey) and whether the key hint of level 1 was
// shown (int; the window's app/KeyHint writes it).
inline constexpr const char* TouchControls = "touchControls";
inline constexpr const char* KeyHintShown = "keyHintShown";
// The window's "Graphics" setting (text "auto", "low", "medium" or "high"; absent auto): render
// scale, shadows, multisampling, fog and draw distance (engine::GraphicsQuality).
inline constexpr const char* Graphics = "graphics";

// Kept by the services under their own names (services::AdConsent::kPrefKey, DailyRewards).
inline constexpr const char* AdConsent = "adConsent";                          // int: 1 agreed, 0 declined
inline constexpr const char* DailyRewardsLastClaim = "DailyRewardsLastClaim";  // text, Clock::format
inline constexpr const char* DailyRewardsLastDay = "DailyRewardsLastDay";      // int, 0 = none yet

// Captions of the animals' calls (int): 1 shown, 0 not; absent, the player has not chosen, and
// they show while level 1 is played only (CaptionsSetting).
inline constexpr const char* Captions = "captions";
// The player's settings (PlayerSettings): the music and effects volumes (float, 0 to 1; absent
// 1), the mouse-look multiplier (float, 0.25 to 3; absent 1) and the inverted look (int 1 on;
// absent off).
inline constexpr const char* MusicVolume = "musicVolume";
inline constexpr const char* EffectsVolume = "effectsVolume";
inline constexpr const char* MouseSensitivity = "mouseSensitivity";
inline constexpr const char* InvertLook = "invertLook";
// The desktop keys (KeyBindings): "key<Action>" (text, a key's name such as "R" or "Space"; absent
// the default), e.g. "keyReload"; the actions are KeyBindings' table.
inline constexpr const char* KeyBindingPrefix = "key";
// Level N won at least once: "levelWon<N>" (int 1), for the level selection's ticks
// (game/progress/LevelsWon.h).
inline constexpr const char* LevelWonPrefix = "levelWon";

// The hunter's record (game/progress/HuntRecords.h), int and absent 0 unless said: kills of each
// species, "recordKills<Species>" (Bear, Boar, Cow, Elephant, Lion, Rhino, Stag, Wolf); kills by a
// round through a vital zone; rounds fired and those that hit a living animal; the longest kill
// shot (float, metres); level wins (replays included); whole seconds of hunting.
inline constexpr const char* RecordKillsPrefix = "recordKills";
inline constexpr const char* RecordVitalKills = "recordVitalKills";
inline constexpr const char* RecordShots = "recordShots";
inline constexpr const char* RecordHits = "recordHits";
inline constexpr const char* RecordLongestShot = "recordLongestShot";
inline constexpr const char* RecordWins = "recordWins";
inline constexpr const char* RecordSecondsPlayed = "recordSecondsPlayed";

// On-screen control layout: "Customized<N>" (text "true" once moved) and <Stem>X/Y/Z (float).
inline constexpr const char* CustomizedPrefix = "Customized";

}  // namespace game::keys
