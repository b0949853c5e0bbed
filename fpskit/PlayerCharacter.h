#pragma once
// The first-person player: hit points, death, health packs, the pain overlay and pain sound.
// The game reaches the one current player through `current`.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SessionInstance.h"

namespace engine {
class Text;
}

namespace fpskit {

class PlayerCharacter : public engine::Component {
public:
    // The session's most recently created player; empty once it is destroyed.
    static constexpr engine::SessionInstance<PlayerCharacter> current{};

    float hitPoints = 100.f;
    float startHitPoints = 100.f;  // taken from hitPoints before the first frame: what a health pack restores
    engine::Handle<engine::SceneObject> painOverlay;  // shown while the player is hurt
    std::string painSound = "pain";                   // clip played by playPainSound
    engine::Handle<engine::Text> healthPackText;      // shows the stored "GiveHealth" count
    engine::Handle<engine::Text> healthText;          // shows the hit points
    float painFlashSeconds = 0.4f;                    // how long the kit's own hurt flash shows the overlay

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

private:
    void refreshTexts();
};

}  // namespace fpskit
