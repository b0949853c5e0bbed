#pragma once
// The level objective: counts the animals left and raises the win two seconds after the last one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "engine/ui/Text.h"

namespace game {

class EnemyLeft : public engine::Component {
public:
    int enterTotalEnimes = 0;
    engine::Handle<engine::Text> finalEnemyShowText;
    int myenemiesleft = 0;
    int enemiesLeft = 0;
    bool killedAllEnemies = false;
    std::vector<engine::Handle<engine::SceneObject>> enemies;
    static constexpr engine::SessionInstance<EnemyLeft> instance{};

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    engine::Routine winAfterWait();
    bool winWaitStarted_ = false;
};

}  // namespace game
