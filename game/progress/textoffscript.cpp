/*
 * Publishes the instance on creation, then starts a one-shot routine at start that deactivates the
 * linked object.
 */
#include "game/progress/textoffscript.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void textoffscript::onCreate() { instance = this; }

void textoffscript::onStart() { startRoutine(hideOnce(), "hide"); }

engine::Routine textoffscript::hideOnce() {
    co_await engine::wait(0.8);
    // Resolved after the wait, when the object may be gone.
    if (auto* o = txt.get()) o->setActive(false);
}

namespace {
const engine::Registration<textoffscript> reg("textoffscript", [](auto& t) { t.field("txt", &textoffscript::txt); });
}

}  // namespace game
