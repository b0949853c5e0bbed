/*
 * Hands the scene's texts and pain overlay to the current player once, at start, after which the
 * player's own components write to them directly. Without a current player it logs a warning and
 * changes nothing.
 */
#include "fpskit/PlayerHud.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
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
    if (healthPackText) player->healthPackText = healthPackText;
    if (painOverlay) player->painOverlay = painOverlay;
    // The ammunition text goes to a separate component on the player's object, which may be
    // absent, so both it and the text are checked.
    if (auto* weapons = player->getComponent<PlayerWeapons>(); weapons && ammoText) weapons->ammoText = ammoText;
}

namespace {
const engine::Registration<PlayerHud> reg("PlayerHud", [](auto& t) {
    t.field("healthText", &PlayerHud::healthText)
        .field("healthPackText", &PlayerHud::healthPackText)
        .field("ammoText", &PlayerHud::ammoText)
        .field("painOverlay", &PlayerHud::painOverlay);
});
}

}  // namespace fpskit
