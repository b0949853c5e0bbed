/*
 * Turns a remaining-enemy count into a win. The count starts at the level's total, which is also
 * reported to the statistics; each frame the count is tested, clamped and displayed as
 * remaining/total, and zero starts a short wait before the level is completed.
 */
#include "game/progress/EnemyLeft.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/progress/GameManager.h"
#include "game/progress/Statistics.h"

namespace game {

void EnemyLeft::onCreate() { instance = this; }

void EnemyLeft::onStart() {
    if (auto* stats = Statistics::instance.get()) stats->TotalEnemies(enterTotalEnimes);
    myenemiesleft = enterTotalEnimes;
}

void EnemyLeft::onFrame() {
    // The flag keeps the wait from starting again on each later frame at zero. A total of 0 also
    // wins.
    if (myenemiesleft == 0 && !winWaitStarted_) {
        winWaitStarted_ = true;
        startRoutine(winAfterWait(), "win");
    }
    // A count of -1 misses the test above, becomes 0 here and starts the win on the next frame.
    if (myenemiesleft < 0) myenemiesleft = 0;
    if (auto* t = finalEnemyShowText.get())
        t->text = std::to_string(myenemiesleft) + "/" + std::to_string(enterTotalEnimes);
}

engine::Routine EnemyLeft::winAfterWait() {
    co_await engine::wait(2.0);
    if (auto* gm = GameManager::instance.get()) {
        gm->LevelComplete();
    } else {
        engine::Log::warn("EnemyLeft: every animal is dead but the scene has no GameManager to win the level");
    }
}

namespace {
const engine::Registration<EnemyLeft> reg("EnemyLeft", [](auto& t) {
    t.field("enterTotalEnimes", &EnemyLeft::enterTotalEnimes)
        .field("finalEnemyShowText", &EnemyLeft::finalEnemyShowText)
        .field("myenemiesleft", &EnemyLeft::myenemiesleft)
        .field("enemiesLeft", &EnemyLeft::enemiesLeft)
        .field("killedAllEnemies", &EnemyLeft::killedAllEnemies)
        .field("enemies", &EnemyLeft::enemies);
});
}

}  // namespace game
