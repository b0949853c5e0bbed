/*
 * Refills the guns of a living player who stands within reach of a crate, checked by distance
 * every frame without any trigger collider. It also finds the nearest crate for callers such as
 * the bot.
 */
#include "fpskit/AmmoCrate.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "fpskit/HudMessages.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/PlayerWeapons.h"

namespace fpskit {

namespace {
constexpr double kRestockedSeconds = 1.5;
}

void AmmoCrate::onFrame() {
    auto* player = PlayerCharacter::current.get();
    if (!player || !player->isActiveAndEnabled() || !player->alive()) return;
    if (glm::distance(player->object().position(), object().position()) > reach) return;
    auto* weapons = player->getComponent<PlayerWeapons>();
    // A false result ends the frame here, so the message, the log line and the sound come only
    // with a restock that reported true.
    if (!weapons || !weapons->restock()) return;
    HudMessages::show("Ammunition restocked", kRestockedSeconds, engine::Time::realtime());
    engine::Log::info("ammo crate " + object().path() + ": the player's guns are restocked");
    // The sound is the reload of the gun in hand, played from the player's own audio source.
    if (auto* gun = weapons->current())
        if (auto* s = player->getComponent<engine::AudioSource>(); s && !gun->reloadSound.empty())
            s->playOneShot(gun->reloadSound);
}

// Distance is a straight line, not a walking route; on a tie the crate found first stays.
AmmoCrate* AmmoCrate::nearest(const engine::World& world, glm::vec3 from) {
    AmmoCrate* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (auto* c : world.findObjectsOfType<AmmoCrate>()) {
        if (!c->isActiveAndEnabled()) continue;
        const float d = glm::distance(c->object().position(), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

namespace {
const engine::Registration<AmmoCrate> reg("AmmoCrate", [](auto& t) {
    t.field("reach", &AmmoCrate::reach).field("message", &AmmoCrate::message);
});
}

}  // namespace fpskit
