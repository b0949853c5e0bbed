/*
 * A routine lowers the counter once a second while onFrame displays it and ends the level through
 * GameManager.
 */
#include "game/progress/Timers.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/progress/GameManager.h"

namespace game {

void Timers::onStart() { startRoutine(LooseTime(), "LooseTime"); }

engine::Routine Timers::LooseTime() {
    for (;;) {
        co_await engine::wait(1.0);
        timess -= 1;
    }
}

void Timers::onFrame() {
    if (auto* t = Timess.get()) t->text = std::to_string(timess);
    // Ending at -1 leaves 0 up for a full second: a start of 3 takes four ticks.
    if (timess <= -1) {
        stopRoutine("LooseTime");
        if (auto* gm = GameManager::instance.get()) gm->LevelComplete();
    }
}

namespace {
const engine::Registration<Timers> reg("Timers", [](auto& t) {
    t.field("Timess", &Timers::Timess).field("timess", &Timers::timess);
});
}

}  // namespace game
