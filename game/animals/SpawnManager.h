#pragma once
// Keeps a level stocked with respawning animals of one species: creates the scene's count at start,
// and one replacement each time a respawning animal hands its death over. One template for the
// three manager classes.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "engine/core/Value.h"
#include "game/animals/AnimalFamily.h"

namespace game {

template <Species S>
class SpawnManager : public engine::Component {
public:
    engine::TemplateRef Zombie;
    std::vector<engine::Handle<engine::SceneObject>> SpawnPoints;
    int tzZombieCount = 0;                   // animals owed at the next creation pass
    int Initial_tz_Zombie_Countl = 0;        // the scene's count: the cap on what is owed
    float wait_before_spawn_zombie = 10.0f;  // seconds between creation passes
    static constexpr engine::SessionInstance<SpawnManager> instance{};

    void onStart() override;
    void SpawnZombies();
    void SpawnTzZOmbie();
    void ZombieDied(bool ZombieDie);

private:
    engine::Routine ChecktoSpawnZombies();
    bool warnedPoints_ = false;
};

inline const char* spawnManagerName(Species s) {
    switch (s) {
        case Species::Elephant: return "ElephantManager";
        case Species::Lion: return "LionManager";
        case Species::Rhino: return "RHINOCEROSManager";
        default: return "";
    }
}

}  // namespace game
