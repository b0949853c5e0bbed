/*
 * Keeps the player's sound and look settings in the preference store, holding numbers to their
 * ranges on both reading and writing. Nothing is cached: look follows a change at its next call,
 * but the setters leave the mixer alone, so applyAudio has to run before a new volume is heard.
 */
#include "game/progress/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {
using engine::Prefs;

// A stored value out of its range (a hand-edited file) is used clamped.
float readClamped(const char* key, float fallback, float lo, float hi) {
    const float v = Prefs::getFloat(key, fallback);
    // The finite test comes first because clamp would let a NaN through. A stored sensitivity of 9
    // reads as 3, a NaN as the fallback.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

void store(const char* key, float v, float lo, float hi) {
    // A value that is not finite, even positive infinity, is stored as the low end: volume 0 or
    // sensitivity 0.25.
    Prefs::setFloat(key, std::isfinite(v) ? std::clamp(v, lo, hi) : lo);
    Prefs::flush();
}

}  // namespace

float PlayerSettings::musicVolume() { return readClamped(keys::MusicVolume, 1.f, 0.f, 1.f); }
float PlayerSettings::effectsVolume() { return readClamped(keys::EffectsVolume, 1.f, 0.f, 1.f); }
float PlayerSettings::mouseSensitivity() {
    return readClamped(keys::MouseSensitivity, 1.f, kMinSensitivity, kMaxSensitivity);
}
bool PlayerSettings::invertLook() { return Prefs::getInt(keys::InvertLook, 0) == 1; }

void PlayerSettings::setMusicVolume(float v) { store(keys::MusicVolume, v, 0.f, 1.f); }
void PlayerSettings::setEffectsVolume(float v) { store(keys::EffectsVolume, v, 0.f, 1.f); }
void PlayerSettings::setMouseSensitivity(float v) {
    store(keys::MouseSensitivity, v, kMinSensitivity, kMaxSensitivity);
}
void PlayerSettings::setInvertLook(bool on) {
    Prefs::setInt(keys::InvertLook, on ? 1 : 0);
    Prefs::flush();
}

void PlayerSettings::applyAudio(engine::World& world) {
    auto& mixer = world.system<engine::AudioSystem>().mixer();
    mixer.setBusVolume(engine::Bus::Music, musicVolume());
    mixer.setBusVolume(engine::Bus::Effects, effectsVolume());
}

glm::vec2 PlayerSettings::look(glm::vec2 degrees) {
    // At sensitivity 2 with inverted look, (3, 1) becomes (6, -2).
    const glm::vec2 scaled = degrees * mouseSensitivity();
    return {scaled.x, invertLook() ? -scaled.y : scaled.y};
}

}  // namespace game
