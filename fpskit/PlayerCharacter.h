#pragma once
// The first-person player: hit points, death, health packs, the pain overlay and pain sound.
// The game reaches the one current player through `current`.

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SessionInstance.h"
#include "fpskit/DamageDirections.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace fpskit {

class PlayerCharacter : public engine::Component {
public:
    // The session's most recently created player; empty once it is destroyed.
    static constexpr engine::SessionInstance<PlayerCharacter> current{};

    float hitPoints = 100.f;
    float startHitPoints = 100.f;  // taken from hitPoints before the first frame: what a health pack restores
    engine::Handle<engine::SceneObject> painOverlay;  // shown while the player is hurt
    std::string painSound = "pain";                   // clip played by playPainSound
    // The stored count of health packs; the game names the key. Empty: no packs are kept.
    std::string healthPackKey;
    engine::Handle<engine::Text> healthPackText;     // shows the stored count of health packs
    engine::Handle<engine::Text> healthPackHudText;  // the same count on the HUD's health panel
    engine::Handle<engine::Text> healthText;         // shows the hit points
    engine::Handle<engine::Image> healthBar;         // filled by the share of startHitPoints left
    float painFlashSeconds = 0.4f;                   // how long the kit's own hurt flash shows the overlay

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    // Restores the start hit points for one stored health pack, when hurt and alive.
    void UseHealthPack();
    void playPainSound();
    // Hurt by the kit itself (a grenade): hit points down, pain overlay flash and sound.
    void takeDamage(float amount);
    bool alive() const { return hitPoints > 1.f; }
    // The health bar's colour for a share of the start hit points: green, amber from a half down,
    // red from a quarter down.
    static glm::vec4 healthBarColour(float share);

    // Who hurt the player lately, for the HUD's direction marks.
    DamageDirections damageDirections;
    // Health packs in the store (0 without a key).
    int healthPacks() const;

private:
    void refreshTexts();
};

}  // namespace fpskit
