/*
 * Shows a line on its panel and hides it again through one named routine, which each new line
 * restarts.
 */
#include "game/menus/MenuMessage.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {
constexpr const char* kHide = "Hide";
}

void MenuMessage::onFrame() {
    // Its screen was hidden while it showed, which stopped its timer: a stale line goes.
    if (seconds > 0.f && !isRoutineRunning(kHide)) object().setActive(false);
}

void MenuMessage::Show(const std::string& line) {
    if (auto* t = text.get()) t->text = line;
    // Activated before the routine starts, because hiding the object stops its timer.
    object().setActive(true);
    // Without this, a line shown 1 second into a 1.5 second wait would vanish after half a second.
    stopRoutine(kHide);
    if (seconds > 0.f) startRoutine(hideLater(), kHide);
}

void MenuMessage::Hide() {
    stopRoutine(kHide);
    object().setActive(false);
}

engine::Routine MenuMessage::hideLater() {
    co_await engine::wait(seconds);
    object().setActive(false);
}

namespace {
const engine::Registration<MenuMessage> reg("MenuMessage", [](auto& t) {
    t.field("text", &MenuMessage::text)
        .field("seconds", &MenuMessage::seconds)
        .op("Show", &MenuMessage::Show)
        .op("Hide", &MenuMessage::Hide);
});
}  // namespace

}  // namespace game
