/*
 * Scans all the buttons before pressing, so the last match wins and the press cannot disturb the
 * loop.
 */
#include "app/MenuBack.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace app {

engine::Button* pressMenuBack(engine::World& world) {
    engine::Button* top = nullptr;
    for (engine::Button* b : world.findObjectsOfType<engine::Button>(false))
        if (b->canPress() && b->object().name() == "Back") top = b;
    if (top) top->press();
    return top;
}

}  // namespace app
