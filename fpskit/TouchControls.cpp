/*
 * Turns the stored text of the touch-controls choice into a mode and back, and decides from it
 * whether the controls are drawn. The preference is read afresh on each call to mode(), while the
 * first-touch flag and the last warning live in a per-session State.
 */
#include "fpskit/TouchControls.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Session.h"
#include "engine/prefs/Prefs.h"

namespace fpskit {

namespace {
// Indexed by TouchControlsMode: name() and parse() cast between index and enum, so the order must
// match it.
constexpr std::array<const char*, 3> kNames = {"auto", "always", "never"};
struct State {
    bool touchSeen = false;
    std::string warnedFor;  // the stored text last warned about
};
State& state() { return engine::Session::current().slot<State>(); }
}  // namespace

const char* TouchControls::name(TouchControlsMode mode) { return kNames[static_cast<size_t>(mode)]; }

std::optional<TouchControlsMode> TouchControls::parse(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i]) return static_cast<TouchControlsMode>(i);
    return std::nullopt;
}

TouchControlsMode TouchControls::mode() {
    const std::string stored = engine::Prefs::getString(kPrefKey, "auto");
    if (auto m = parse(stored)) return *m;
    // Remembering the rejected text keeps repeated calls from logging the same warning again; a
    // different bad text warns anew.
    std::string& warned = state().warnedFor;
    if (warned != stored) {
        warned = stored;
        engine::Log::warn("stored \"" + std::string(kPrefKey) + "\" is \"" + stored +
                          "\", not auto, always or never; using auto");
    }
    return TouchControlsMode::Auto;
}

void TouchControls::setMode(TouchControlsMode mode) { engine::Prefs::setString(kPrefKey, name(mode)); }

TouchControlsMode TouchControls::next(TouchControlsMode mode) {
    // Never is 2, so (2 + 1) % 3 wraps to 0, Auto.
    return static_cast<TouchControlsMode>((static_cast<int>(mode) + 1) % int(kNames.size()));
}

bool TouchControls::visible(TouchControlsMode mode, bool touchSeen, bool editingLayout) {
    if (editingLayout) return true;
    switch (mode) {
        case TouchControlsMode::Always: return true;
        case TouchControlsMode::Never: return false;
        case TouchControlsMode::Auto: return touchSeen;
    }
    // Reached only by a value outside the enum; the controls then show.
    return true;
}

void TouchControls::noteTouch() { state().touchSeen = true; }
bool TouchControls::touchSeen() { return state().touchSeen; }

}  // namespace fpskit
