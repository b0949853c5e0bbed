/*
 * Creates animals from a template at the spawn points, paying off a count of animals owed. The
 * first pass runs at start and a routine repeats it after each wait; in between, reported deaths
 * raise the count again. Deaths are therefore not replaced at once but together at the next pass.
 */
#include "game/animals/SpawnManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/TemplateLibrary.h"
#include "game/animals/AnimalController.h"

namespace game {

template <Species S>
void SpawnManager<S>::onStart() {
    // The cap must be copied before the first pass, which sets the count to 0; taken afterwards it
    // would be 0 and no death could ever be owed.
    Initial_tz_Zombie_Countl = tzZombieCount;
    instance = this;
    SpawnZombies();
}

template <Species S>
void SpawnManager<S>::SpawnZombies() {
    SpawnTzZOmbie();
    startRoutine(ChecktoSpawnZombies(), "ChecktoSpawnZombies");
}

template <Species S>
void SpawnManager<S>::SpawnTzZOmbie() {
    if (tzZombieCount >= 1) {
        for (int i = 0; i < tzZombieCount; ++i) {
            // More animals owed than spawn points: the rest would have nowhere to stand.
            if (i >= static_cast<int>(SpawnPoints.size()) || !SpawnPoints[static_cast<size_t>(i)]) {
                if (!warnedPoints_) {
                    engine::Log::warn(
                        fmt::format("{}: {} animals owed but only {} spawn points; the rest are not created",
                                    object().path(), tzZombieCount, SpawnPoints.size()));
                    warnedPoints_ = true;
                }
                break;
            }
            // Points are used from the first one on in every pass, so a single replacement appears
            // at point 0.
            const glm::vec3 at = SpawnPoints[static_cast<size_t>(i)]->position();
            engine::TemplateLibrary::instantiate(world(), Zombie, at, glm::quat(1.f, 0.f, 0.f, 0.f));
            if (auto* controller = AnimalController<S, 1>::instance.get()) controller->setEnabled(true);
        }
    }
    // Cleared even when the loop stopped early: animals without a spawn point are dropped, not
    // carried over to the next pass.
    tzZombieCount = 0;
}

template <Species S>
engine::Routine SpawnManager<S>::ChecktoSpawnZombies() {
    // One routine that goes round for ever (until stopped by name), not one restarting itself.
    for (;;) {
        // The wait comes first because SpawnZombies has just made a pass itself. The field is read
        // anew each round, so a changed value counts from the next wait.
        co_await engine::wait(wait_before_spawn_zombie);
        SpawnTzZOmbie();
    }
}

template <Species S>
void SpawnManager<S>::ZombieDied(bool ZombieDie) {
    // With a cap of 3 and 2 owed, two more deaths leave 3 owed, not 4.
    if (ZombieDie) tzZombieCount = std::min(tzZombieCount + 1, Initial_tz_Zombie_Countl);
}

namespace {

template <Species S>
void registerManager() {
    using M = SpawnManager<S>;
    static const engine::Registration<M> reg(spawnManagerName(S), [](auto& t) {
        t.field("Zombie", &M::Zombie)
            .field("SpawnPoints", &M::SpawnPoints)
            .field("tzZombieCount", &M::tzZombieCount)
            .field("Initial_tz_Zombie_Countl", &M::Initial_tz_Zombie_Countl)
            .field("wait_before_spawn_zombie", &M::wait_before_spawn_zombie)
            .op("SpawnZombies", &M::SpawnZombies)
            .op("SpawnTzZOmbie", &M::SpawnTzZOmbie)
            .op("ZombieDied", &M::ZombieDied);
    });
}

const bool registered = [] {
    registerManager<Species::Elephant>();
    registerManager<Species::Lion>();
    registerManager<Species::Rhino>();
    return true;
}();

}  // namespace

// The member definitions live in this source file, so each species that has a manager must be
// instantiated here for other files to link with it.
template class SpawnManager<Species::Elephant>;
template class SpawnManager<Species::Lion>;
template class SpawnManager<Species::Rhino>;

}  // namespace game
