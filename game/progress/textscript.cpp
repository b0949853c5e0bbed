/*
 * Waits timew8 seconds in a routine, then deactivates the message object and its parent.
 */
#include "game/progress/textscript.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void textscript::onFrame() { startRoutine(hideLater(), "hide"); }

engine::Routine textscript::hideLater() {
    co_await engine::wait(timew8);
    // Both handles are resolved after the wait, and separately, so one missing object does not
    // keep the other from being hidden.
    if (auto* o = txtimage.get()) o->setActive(false);
    if (auto* o = parent.get()) o->setActive(false);
}

namespace {
const engine::Registration<textscript> reg("textscript", [](auto& t) {
    t.field("txtimage", &textscript::txtimage)
        .field("timew8", &textscript::timew8)
        .field("parent", &textscript::parent);
});
}

}  // namespace game
