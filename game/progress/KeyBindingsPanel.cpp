/*
 * Rebinds a key in two steps: Choose() notes the action in pending_, and the next keyPressed()
 * passes it to KeyBindings::bind(). After either step say() shows the outcome and refresh()
 * rewrites the rows from the current bindings. Showing or hiding the panel drops a pending choice,
 * so a key pressed later cannot complete an old one.
 */
#include "game/progress/KeyBindingsPanel.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/KeyNames.h"
#include "engine/ui/Text.h"

namespace game {

void KeyBindingsPanel::onEnable() {
    instance = this;
    pending_.reset();
    say("");
    refresh();
}

void KeyBindingsPanel::onDisable() {
    pending_.reset();
    // Another panel may have registered itself since; its entry must survive this one's closing.
    if (instance.get() == this) instance.reset();
}

KeyBindingsPanel* KeyBindingsPanel::shown() {
    KeyBindingsPanel* p = instance.get();
    return p && p->isActiveAndEnabled() ? p : nullptr;
}

void KeyBindingsPanel::Open() {
    if (auto* s = settings.get()) s->setActive(false);
    object().setActive(true);
}

void KeyBindingsPanel::Close() {
    object().setActive(false);
    if (auto* s = settings.get()) s->setActive(true);
}

void KeyBindingsPanel::Choose(std::string action) {
    KeyAction a{};
    if (!keyActionNamed(action, a)) {
        engine::Log::warn(fmt::format("keys panel: no action named '{}'", action));
        return;
    }
    // Choosing a second row before pressing a key simply replaces the first choice.
    pending_ = a;
    say(fmt::format("Press a key for {} (Esc cancels).", keyActionInfo(a).label));
    refresh();
}

void KeyBindingsPanel::Press(std::string keyName) {
    const engine::Key key = engine::keyNamed(keyName);
    // An empty name also arrives as Other but is passed on without a warning.
    if (key == engine::Key::Other && !keyName.empty())
        engine::Log::warn(fmt::format("keys panel: no key named '{}'", keyName));
    keyPressed(key);
}

void KeyBindingsPanel::keyPressed(engine::Key key) {
    // Handled before bind(), which would refuse Esc as a fixed key.
    if (key == engine::Key::Escape) {
        if (!pending_) {
            Close();
            return;
        }
        pending_.reset();
        say("Cancelled: the key stays as it was.");
        refresh();
        return;
    }
    if (!pending_) return;
    const auto result = KeyBindings::bind(*pending_, key);
    // A refused key leaves the choice pending, so the player can try another straight away.
    if (result.bound) pending_.reset();
    say(result.message);
    refresh();
}

void KeyBindingsPanel::Reset() {
    pending_.reset();
    KeyBindings::reset();
    say("Every key is back to its default.");
    refresh();
}

void KeyBindingsPanel::say(const std::string& text) {
    if (auto* t = message.get()) t->text = text;
}

void KeyBindingsPanel::refresh() {
    const KeyBindings& b = KeyBindings::current();
    for (const KeyActionInfo& a : keyActions()) {
        engine::Text* text = nullptr;
        // Rows are found by the child's name, so renaming one in the scene stops its updates; an
        // action without a row or a Text is skipped.
        for (engine::SceneObject* child : object().children())
            if (child->name() == a.name) text = child->getComponent<engine::Text>();
        if (!text) continue;
        // An empty pending_ equals no action, so every row then shows its key.
        text->text = pending_ == a.action ? fmt::format("{}: press a key", a.label)
                                          : fmt::format("{}: {}", a.label, engine::keyName(b.keyOf(a.action)));
    }
}

namespace {
const engine::Registration<KeyBindingsPanel> reg("KeyBindingsPanel", [](auto& t) {
    t.field("message", &KeyBindingsPanel::message)
        .field("settings", &KeyBindingsPanel::settings)
        .op("Open", &KeyBindingsPanel::Open)
        .op("Close", &KeyBindingsPanel::Close)
        .op("Choose", &KeyBindingsPanel::Choose)
        .op("Press", &KeyBindingsPanel::Press)
        .op("Reset", &KeyBindingsPanel::Reset);
});
}  // namespace

}  // namespace game
