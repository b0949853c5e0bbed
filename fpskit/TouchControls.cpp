/*
 * Decides whether touch controls are drawn, from a stored choice and a flag for touches seen. The
 * choice is saved as text by setMode and turned back into a mode on each call to mode, while the
 * touch flag lives only in memory. The visibility rule itself reads neither; its caller passes
 * both in.
 */
#include "fpskit/TouchControls.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace fpskit {

namespace {
// Indexed by the enum's value in both directions, so the order must match TouchControlsMode.
constexpr std::array<const char*, 3> kNames = {"auto", "always", "never"};
bool& seen() {
    static bool s = false;
    return s;
}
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
    // Remembers the last bad text, so repeated reads of the same value warn once and a different
    // bad value warns again.
    static std::string warned;
    if (warned != stored) {
        warned = stored;
        engine::Log::warn("stored \"" + std::string(kPrefKey) + "\" is \"" + stored +
                          "\", not auto, always or never; using auto");
    }
    return TouchControlsMode::Auto;
}

void TouchControls::setMode(TouchControlsMode mode) { engine::Prefs::setString(kPrefKey, name(mode)); }

TouchControlsMode TouchControls::next(TouchControlsMode mode) {
    // Wraps at the end: Never is 2, and (2 + 1) % 3 gives 0, which is Auto.
    return static_cast<TouchControlsMode>((static_cast<int>(mode) + 1) % int(kNames.size()));
}

bool TouchControls::visible(TouchControlsMode mode, bool touchSeen, bool editingLayout) {
    if (editingLayout) return true;
    switch (mode) {
        case TouchControlsMode::Always: return true;
        case TouchControlsMode::Never: return false;
        case TouchControlsMode::Auto: return touchSeen;
    }
    // Reached only by a value outside the enum, which shows the controls.
    return true;
}

void TouchControls::noteTouch() { seen() = true; }
bool TouchControls::touchSeen() { return seen(); }
void TouchControls::reset() { seen() = false; }

}  // namespace fpskit
