#include "fpskit/PlayerHud.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerWeapons.h"

namespace fpskit {

void PlayerHud::onStart() {
    PlayerCharacter* player = PlayerCharacter::current.get();
    if (!player) {
        engine::Log::warn("PlayerHud on '" + object().path() + "': there is no player to show");
        return;
    }
    // Only what this HUD has; a player's own settings stay otherwise.
    if (healthText) player->healthText = healthText;
    if (healthBar) player->healthBar = healthBar;
    if (healthPackText) player->healthPackText = healthPackText;
    if (healthPackHudText) player->healthPackHudText = healthPackHudText;
    if (painOverlay) player->painOverlay = painOverlay;
    if (auto* weapons = player->getComponent<PlayerWeapons>()) {
        if (ammoText) weapons->ammoText = ammoText;
        if (gunNameText) weapons->gunNameText = gunNameText;
    }
}

namespace {
const engine::Registration<PlayerHud> reg("PlayerHud", [](auto& t) {
    t.field("healthText", &PlayerHud::healthText)
        .field("healthBar", &PlayerHud::healthBar)
        .field("healthPackText", &PlayerHud::healthPackText)
        .field("healthPackHudText", &PlayerHud::healthPackHudText)
        .field("ammoText", &PlayerHud::ammoText)
        .field("gunNameText", &PlayerHud::gunNameText)
        .field("painOverlay", &PlayerHud::painOverlay);
});
}

}  // namespace fpskit
