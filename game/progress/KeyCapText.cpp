/*
 * Looks up the action by name on every refresh and copies its current key name into the Text
 * beside it.
 */
#include "game/progress/KeyCapText.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/KeyNames.h"
#include "engine/ui/Text.h"
#include "game/progress/KeyBindings.h"

namespace game {

void KeyCapText::refresh() {
    KeyAction a{};
    if (!keyActionNamed(action, a)) {
        engine::Log::warn(fmt::format("{}: KeyCapText has no action named '{}'", object().name(), action));
        // Disabling stops the frame updates, which would otherwise repeat the warning each frame.
        setEnabled(false);
        return;
    }
    auto* text = getComponent<engine::Text>();
    if (!text) return;
    const char* name = engine::keyName(KeyBindings::current().keyOf(a));
    // Runs every frame, so the text is written only when the key has changed.
    if (text->text != name) text->text = name;
}

namespace {
const engine::Registration<KeyCapText> reg("KeyCapText", [](auto& t) { t.field("action", &KeyCapText::action); });
}  // namespace

}  // namespace game
