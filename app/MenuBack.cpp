/*
 * Presses the button that leads back out of the top menu panel, with wayBack deciding which
 * buttons count.
 */
#include "app/MenuBack.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace app {

namespace {
bool wayBack(const engine::Button& b) {
    if (b.object().name() == "Back") return true;
    const auto* image = b.object().getComponent<engine::Image>();
    return image && image->enabled() && image->icon == engine::Icon::Close;
}
}  // namespace

engine::Button* pressMenuBack(engine::World& world) {
    engine::Button* top = nullptr;
    // Each match replaces the one before, so the last in the list wins.
    for (engine::Button* b : world.findObjectsOfType<engine::Button>(false))
        if (b->canPress() && wayBack(*b)) top = b;
    if (top) top->press();
    return top;
}

}  // namespace app
