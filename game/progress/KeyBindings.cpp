/*
 * One table describes the actions, and one set of bindings per session holds the key of each.
 * load() builds that set in two passes: usable stored keys are laid over the defaults, then
 * defaults that collide with them are cleared. bind() and reset() change the set and the store
 * together, so current() reads the store no more than once per session. Throughout, no two actions
 * share a real key; Key::Other means an action has none, and several may hold it.
 */
#include "game/progress/KeyBindings.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Session.h"
#include "engine/platform/KeyNames.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace game {

namespace {

using engine::Key;

// The default keys must differ from each other, because load() checks a default only against
// stored keys. They must also be left-hand modifiers, because actionOf() turns a pressed right
// Shift into the left one before it compares.
constexpr std::array<KeyActionInfo, kKeyActionCount> kActions{{
    {KeyAction::MoveForward, "MoveForward", "Move forward", "move forward", Key::W},
    {KeyAction::MoveBack, "MoveBack", "Move back", "move back", Key::S},
    {KeyAction::MoveLeft, "MoveLeft", "Move left", "move left", Key::A},
    {KeyAction::MoveRight, "MoveRight", "Move right", "move right", Key::D},
    {KeyAction::Run, "Run", "Run", "run (hold; either Shift)", Key::LeftShift},
    {KeyAction::Jump, "Jump", "Jump", "jump", Key::Space},
    {KeyAction::Crouch, "Crouch", "Crouch", "crouch", Key::C},
    {KeyAction::Reload, "Reload", "Reload", "reload", Key::R},
    {KeyAction::Grenade, "Grenade", "Grenade", "throw a grenade (the count is under the ammo, with its key)", Key::G},
    {KeyAction::PreviousGun, "PreviousGun", "Previous gun", "previous gun you own", Key::Q},
    {KeyAction::NextGun, "NextGun", "Next gun", "next gun you own", Key::E},
    {KeyAction::HealthPack, "HealthPack", "Health pack",
     "use a health pack (the count is under the health bar, with its key)", Key::H},
    {KeyAction::PickUp, "PickUp", "Pick up gun", "pick up a dropped gun nearby", Key::F},
}};

// Each row's action is its place in the table.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < kActions.size(); ++i)
        if (std::size_t(kActions[i].action) != i) return false;
    return true;
}
// keyActionInfo() and keys_ are indexed by the action's number, so a row out of place would give
// one action another's key. A missing row fails too: it is filled with zeros, so its action reads
// as MoveForward, 0, at a later index.
static_assert(inOrder());
// PickUp has to stay the last action: one inserted before it without raising kKeyActionCount then
// stops the build here.
static_assert(std::size_t(KeyAction::PickUp) + 1 == kKeyActionCount);

// `loaded` is needed because fresh bindings already hold the defaults and so look no different
// from ones read from the store.
struct SessionBindings {
    bool loaded = false;
    KeyBindings bindings;
};

SessionBindings& sessionBindings() { return engine::Session::current().slot<SessionBindings>(); }

// A default is stored as an absent key: putting Reload back on R removes "keyReload" and writes
// nothing. An action left on its default thus follows the table if its row changes.
void store(KeyAction action, Key key) {
    const std::string prefKey = keyActionPrefKey(action);
    if (key == keyActionInfo(action).defaultKey) engine::Prefs::deleteKey(prefKey);
    else engine::Prefs::setString(prefKey, engine::keyName(key));
}

}  // namespace

const std::array<KeyActionInfo, kKeyActionCount>& keyActions() { return kActions; }

const KeyActionInfo& keyActionInfo(KeyAction action) { return kActions[std::size_t(action)]; }

// The match is exact, so "reload" finds nothing; `out` is left untouched then.
bool keyActionNamed(std::string_view name, KeyAction& out) {
    for (const auto& a : kActions)
        if (name == a.name) {
            out = a.action;
            return true;
        }
    return false;
}

std::string keyActionPrefKey(KeyAction action) {
    return keys::KeyBindingPrefix + std::string(keyActionInfo(action).name);
}

// Both bind() and load() ask this, so a fixed key written straight into the store is refused as
// well.
bool keyIsFixed(Key key) { return key == Key::Escape || key == Key::F12; }

// Applied before a key is kept and before a pressed key is looked up, so keys_ never holds a
// right-hand modifier and either side triggers the action.
Key KeyBindings::canonical(Key key) {
    switch (key) {
        case Key::RightShift: return Key::LeftShift;
        case Key::RightCtrl: return Key::LeftCtrl;
        case Key::RightAlt: return Key::LeftAlt;
        default: return key;
    }
}

KeyBindings::KeyBindings() {
    for (const auto& a : kActions) keys_[std::size_t(a.action)] = a.defaultKey;
}

KeyBindings KeyBindings::load() {
    KeyBindings out;
    // Marks the actions whose key came from the store; the clash test below and the second pass
    // both depend on it.
    std::array<bool, kKeyActionCount> stored{};
    // Stored keys first, in table order; an action whose stored value is unusable keeps its default.
    for (const auto& a : kActions) {
        const std::string prefKey = keyActionPrefKey(a.action);
        if (!engine::Prefs::hasKey(prefKey)) continue;
        if (engine::Prefs::store().typeOf(prefKey) != engine::PrefStore::Type::Text) {
            engine::Log::warn(fmt::format("prefs: stored key binding \"{}\" is not text; {} keeps its default {}",
                                          prefKey, a.name, engine::keyName(a.defaultKey)));
            continue;
        }
        const std::string text = engine::Prefs::getString(prefKey);
        const Key key = canonical(engine::keyNamed(text));
        // Only rows already accepted from the store count as a clash, not defaults. With "T"
        // stored for both MoveForward and MoveBack, MoveForward gets T and MoveBack stays on S;
        // with "G" stored for Reload, Reload gets G although it is Grenade's default.
        std::string problem;
        if (key == Key::Other) problem = "is no key";
        else if (keyIsFixed(key)) problem = "is a fixed key";
        else
            for (std::size_t i = 0; i < kActions.size(); ++i)
                if (stored[i] && out.keys_[i] == key) problem = fmt::format("is already {}'s key", kActions[i].name);
        if (!problem.empty()) {
            engine::Log::warn(fmt::format("prefs: stored key binding \"{}\" = \"{}\" {}; {} keeps its default {}",
                                          prefKey, text, problem, a.name, engine::keyName(a.defaultKey)));
            continue;
        }
        out.keys_[std::size_t(a.action)] = key;
        stored[std::size_t(a.action)] = true;
    }
    // A default that a stored binding took moves off it: two actions never share a key.
    for (const auto& a : kActions) {
        // With "G" stored for Reload and nothing for Grenade, Reload keeps G and Grenade ends on
        // Key::Other. This has to wait until every row is read, as a later row may take an earlier
        // one's default.
        const std::size_t i = std::size_t(a.action);
        if (stored[i]) continue;
        for (std::size_t j = 0; j < kActions.size(); ++j)
            if (j != i && stored[j] && out.keys_[j] == out.keys_[i]) {
                // Logged before the key is cleared, since the message names the key being lost.
                engine::Log::warn(fmt::format("prefs: {} is bound to {}, {}'s default; {} is left without a key",
                                              kActions[j].name, engine::keyName(out.keys_[i]), a.name, a.name));
                out.keys_[i] = Key::Other;
            }
    }
    return out;
}

// The reference is to the session's own set, so a later bind() or reset() shows through it.
const KeyBindings& KeyBindings::current() {
    SessionBindings& s = sessionBindings();
    if (!s.loaded) {
        s.bindings = load();
        s.loaded = true;
    }
    return s.bindings;
}

bool KeyBindings::actionOf(Key key, KeyAction& out) const {
    key = canonical(key);
    // Actions without a key hold Other, so without this test any unrecognised key would trigger
    // the first of them.
    if (key == Key::Other) return false;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) {
            out = KeyAction(i);
            return true;
        }
    return false;
}

// With Reload on R and Grenade on G, binding Reload to G puts Grenade on R and stores both. A
// refused key returns before anything changes, with `bound` false and the reason in the message.
KeyBindings::BindResult KeyBindings::bind(KeyAction action, Key key) {
    BindResult r;
    key = canonical(key);
    const KeyActionInfo& info = keyActionInfo(action);
    if (key == Key::Other) {
        r.message = "That key cannot be bound.";
        return r;
    }
    if (keyIsFixed(key)) {
        r.message = fmt::format("{} stays fixed: pick another key.", engine::keyName(key));
        return r;
    }
    // Called only for its loading: otherwise the change would go into unloaded defaults and the
    // next current() would overwrite it from the store.
    current();
    KeyBindings& b = sessionBindings().bindings;
    const Key old = b.keyOf(action);
    KeyAction other{};
    // Pressing the key the action already has is no swap and takes the plain branch.
    if (b.actionOf(key, other) && other != action) {
        b.keys_[std::size_t(other)] = old;
        store(other, old);
        r.swapped = true;
        r.other = other;
        r.otherKey = old;
        r.message = fmt::format("{} was {}'s key: {} is now on {}.", engine::keyName(key), keyActionInfo(other).label,
                                keyActionInfo(other).label, engine::keyName(old));
    } else {
        r.message = fmt::format("{}: {}", info.label, engine::keyName(key));
    }
    b.keys_[std::size_t(action)] = key;
    store(action, key);
    r.bound = true;
    return r;
}

void KeyBindings::reset() {
    for (const auto& a : kActions) engine::Prefs::deleteKey(keyActionPrefKey(a.action));
    SessionBindings& s = sessionBindings();
    s.bindings = KeyBindings();
    // With the stored keys gone, a load would give these same defaults, so current() can skip it.
    s.loaded = true;
}

std::string keyHintText(const KeyBindings& b) {
    auto k = [&](KeyAction a) { return std::string(engine::keyName(b.keyOf(a))); };
    const bool wasd = b.keyOf(KeyAction::MoveForward) == Key::W && b.keyOf(KeyAction::MoveLeft) == Key::A &&
                      b.keyOf(KeyAction::MoveBack) == Key::S && b.keyOf(KeyAction::MoveRight) == Key::D;
    // The order is forward, left, back, right, as in WASD: movement on E, S, D and F reads
    // "E/S/D/F".
    const std::string move = wasd ? "WASD"
                                  : fmt::format("{}/{}/{}/{}", k(KeyAction::MoveForward), k(KeyAction::MoveLeft),
                                                k(KeyAction::MoveBack), k(KeyAction::MoveRight));
    return fmt::format(
        "{} move   Mouse look   Left click fire   Right click zoom   {} reload\n"
        "{} / {} / wheel change gun   {} grenade   {} health pack   {} pick up\n"
        "{} run   {} crouch   {} jump   Esc pause",
        move, k(KeyAction::Reload), k(KeyAction::PreviousGun), k(KeyAction::NextGun), k(KeyAction::Grenade),
        k(KeyAction::HealthPack), k(KeyAction::PickUp), k(KeyAction::Run), k(KeyAction::Crouch), k(KeyAction::Jump));
}

std::string keyTableMarkdown() {
    std::string out = "| key | what it does |\n|---|---|\n";
    auto row = [&](std::string_view key, std::string_view what) { out += fmt::format("| {} | {} |\n", key, what); };
    // Takes the key from the table, not from the bindings, so the output is the same whatever the
    // player has rebound.
    auto action = [&](KeyAction a) { row(engine::keyName(keyActionInfo(a).defaultKey), keyActionInfo(a).description); };
    for (KeyAction a : {KeyAction::MoveForward, KeyAction::MoveBack, KeyAction::MoveLeft, KeyAction::MoveRight})
        action(a);
    row("mouse", "look (slower while zoomed)");
    row("left click", "fire (hold for repeated shots); stays on the mouse");
    row("right click",
        "zoom: the sniper rifle shows its scope, the other guns aim down their sights; stays on the mouse");
    // The rows are listed by hand to sit between the mouse rows; a new action shows up only once
    // it is added to one of these lists.
    for (KeyAction a : {KeyAction::Reload, KeyAction::Grenade, KeyAction::PreviousGun, KeyAction::NextGun}) action(a);
    row("mouse wheel", "previous / next gun you own");
    for (KeyAction a : {KeyAction::HealthPack, KeyAction::PickUp, KeyAction::Run, KeyAction::Crouch, KeyAction::Jump})
        action(a);
    row("Esc",
        "pause; again to resume (the mouse is taken back); in the settings, back to the pause panel; in the menus, "
        "back one panel; in the Keys panel, cancels the key being chosen (Esc cannot be bound)");
    row("F12",
        "the scene inspector, for developers: the scene's objects and the picked one's components and fields, read "
        "only (the mouse is let go; F12 cannot be bound)");
    return out;
}

}  // namespace game
