#pragma once
// Decides which level is played: shows its root object and places the player on its spawn point.

#include <vector>

#include "engine/core/Component.h"

namespace game {

class LevelManager : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> Levels;  // entry n - 1 is level n
    engine::Handle<engine::SceneObject> Player;
    bool respawnPlayer = false;
    std::vector<engine::Handle<engine::SceneObject>> playerSpawns;
    int curLevel = 0;
    bool testLevel = false;
    int testLevelNum = 1;
    engine::Handle<engine::SceneObject> Level9Timer;

    void onStart() override;
};

}  // namespace game
