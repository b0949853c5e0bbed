/*
 * Turns calls on a UI component into input actions. The action is stored as text and parsed again
 * on each call, so a changed field takes effect at the next press.
 */
#include "fpskit/ActionButton.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "fpskit/InputActions.h"
#include "fpskit/KitInputSystem.h"

namespace fpskit {

namespace {

std::optional<Action> actionOf(const ActionButton& b) {
    auto a = InputActions::parse(b.action);
    if (!a) engine::Log::error(fmt::format("ActionButton on '{}': unknown action '{}'", b.object().path(), b.action));
    return a;
}

}  // namespace

void ActionButton::onCreate() {
    world().system<KitInputSystem>();
    // Checked at creation so that a wrong name is logged before anyone presses; the component
    // still exists, and later presses log again and do nothing.
    if (!InputActions::parse(action))
        engine::Log::error(fmt::format("ActionButton on '{}': unknown action '{}'", object().path(), action));
}

void ActionButton::Press() {
    if (auto a = actionOf(*this)) InputActions::press(*a);
}

void ActionButton::Hold(bool down) {
    if (auto a = actionOf(*this)) InputActions::setHeld(*a, down);
}

namespace {
const engine::Registration<ActionButton> reg("ActionButton", [](auto& t) {
    t.field("action", &ActionButton::action).op("Press", &ActionButton::Press).op("Hold", &ActionButton::Hold);
});
}

}  // namespace fpskit
