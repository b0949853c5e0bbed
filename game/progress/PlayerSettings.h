#pragma once
// The player's volume and mouse settings, kept in the store and read where they apply: the two
// volumes scale the mixer's music and effects buses, the sensitivity and the inverted look turn
// the window's mouse movement into looking. Absent or unreadable values read as the defaults.

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace game {

class PlayerSettings {
public:
    static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 3.f;

    static float musicVolume();       // "musicVolume", 0 to 1; absent 1
    static float effectsVolume();     // "effectsVolume", 0 to 1; absent 1
    static float mouseSensitivity();  // "mouseSensitivity", a multiplier; absent 1
    static bool invertLook();         // "invertLook" reads 1; absent off

    static void setMusicVolume(float v);
    static void setEffectsVolume(float v);
    static void setMouseSensitivity(float v);
    static void setInvertLook(bool on);

    // The stored volumes onto the world's mixer.
    static void applyAudio(engine::World& world);
    // A mouse movement in degrees (x right, y up) as the player set it up.
    static glm::vec2 look(glm::vec2 degrees);
};

}  // namespace game
