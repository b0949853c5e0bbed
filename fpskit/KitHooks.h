#pragma once
// The game's ways into the kit: it learns of the player's death, of every weapon ray hit and of
// every collider that a grenade blast reaches. Empty hooks are skipped. Each session has its own.

#include <functional>

#include "engine/core/Session.h"

namespace engine {
class Collider;
struct RaycastHit;
}  // namespace engine

namespace fpskit {

struct KitHooks {
    // Every frame while the player's hit points are at 1 or less.
    std::function<void()> onPlayerDeath;
    // For every weapon ray hit, before the kit's own hit handling.
    std::function<void(const engine::RaycastHit&)> onWeaponHit;
    // For each collider inside a blast that the kit's line-of-sight test lets through.
    std::function<void(engine::Collider&, float damage)> onBlast;

    // The current session's hooks.
    static KitHooks& current() { return engine::Session::current().slot<KitHooks>(); }
};

}  // namespace fpskit
