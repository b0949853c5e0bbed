#pragma once
// The game's ways into the kit: it learns of the player's death, of every round its guns fire
// and of every collider that a grenade blast reaches. Empty hooks are skipped. Each session has its own.

#include <functional>

#include "engine/core/Session.h"

namespace engine {
class Collider;
}  // namespace engine

namespace fpskit {

struct WeaponShot;

struct KitHooks {
    // Every frame while the player's hit points are at 1 or less.
    std::function<void()> onPlayerDeath;
    // For every round a gun fires, hit or miss, before the kit's own handling of its hit.
    std::function<void(const WeaponShot&)> onWeaponShot;
    // For each collider inside a blast that the kit's line-of-sight test lets through.
    std::function<void(engine::Collider&, float damage)> onBlast;

    // The current session's hooks.
    static KitHooks& current() { return engine::Session::current().slot<KitHooks>(); }
};

}  // namespace fpskit
