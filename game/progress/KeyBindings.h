#pragma once
// The desktop actions and their keys: one table is the window's mapping from keys to actions, the
// key hint's text, the Keys panel's rows and the README's key table (`hunt keys`). Each action's
// key is kept as its name under "key<Action>" (text, e.g. "keyReload" = "R"); absent, the default.
// A stored name that is no key, a key that stays fixed (Esc, F12) or one an earlier action holds
// is logged by its store key and that action keeps its default; the others load as stored.

#include <array>
#include <string>
#include <string_view>

#include "engine/platform/WindowEvent.h"

namespace game {

enum class KeyAction {
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    Run,
    Jump,
    Crouch,
    Reload,
    Grenade,
    PreviousGun,
    NextGun,
    HealthPack,
    PickUp,
};
inline constexpr std::size_t kKeyActionCount = 13;

struct KeyActionInfo {
    KeyAction action;
    const char* name;         // the store key's stem and the panel row's object name
    const char* label;        // on the Keys panel, "Move forward"
    const char* description;  // in the README's table
    engine::Key defaultKey;
};

const std::array<KeyActionInfo, kKeyActionCount>& keyActions();
const KeyActionInfo& keyActionInfo(KeyAction action);
// The action of that name (as `KeyActionInfo::name`), if there is one.
bool keyActionNamed(std::string_view name, KeyAction& out);
// "keyMoveForward".
std::string keyActionPrefKey(KeyAction action);

// Keys no action can take: Esc pauses (and cancels a key being chosen), F12 opens the inspector.
bool keyIsFixed(engine::Key key);

class KeyBindings {
public:
    KeyBindings();  // the defaults

    // From the store; damaged values logged, as the header says.
    static KeyBindings load();
    // The current session's bindings, loaded once; binding and resetting keep them current.
    static const KeyBindings& current();

    engine::Key keyOf(KeyAction action) const { return keys_[std::size_t(action)]; }
    // The action bound to a pressed key (the right Shift, Ctrl and Alt count as the left ones).
    bool actionOf(engine::Key key, KeyAction& out) const;

    struct BindResult {
        bool bound = false;
        bool swapped = false;
        KeyAction other{};       // the action that had the key, when swapped
        engine::Key otherKey{};  // its key now
        std::string message;     // for the panel
    };
    // Binds `key` to `action`; an action that had the key gets `action`'s old key. Fixed keys and
    // Other are refused. Stores both at once.
    static BindResult bind(KeyAction action, engine::Key key);
    // Every action back to its default; the store keys are removed.
    static void reset();

    // The same keys with the right-hand modifiers taken as the left ones.
    static engine::Key canonical(engine::Key key);

private:
    std::array<engine::Key, kKeyActionCount> keys_{};
};

// The key hint's text, from the bindings given.
std::string keyHintText(const KeyBindings& bindings);
// The README's desktop controls table, with the default keys.
std::string keyTableMarkdown();

}  // namespace game
