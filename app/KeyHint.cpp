/*
 * Decides from the store and the touch controls whether the key hint is due, then marks and posts
 * it.
 */
#include "app/KeyHint.h"

#include "engine/prefs/Prefs.h"
#include "fpskit/HudMessages.h"
#include "fpskit/TouchControls.h"
#include "game/progress/KeyBindings.h"
#include "game/progress/PrefKeys.h"

namespace app {

std::string keyHintText() { return game::keyHintText(game::KeyBindings::current()); }

bool showKeyHintOnce(double now) {
    namespace keys = game::keys;
    if (engine::Prefs::getInt(keys::KeyHintShown, 0) == 1 || engine::Prefs::getInt(keys::Level, 1) != 1) return false;
    using fpskit::TouchControls;
    // Returning before the mark is set keeps the hint for a later start without touch controls.
    if (TouchControls::visible(TouchControls::mode(), TouchControls::touchSeen(), false)) return false;
    engine::Prefs::setInt(keys::KeyHintShown, 1);
    fpskit::HudMessages::show(keyHintText(), kKeyHintSeconds, now);
    return true;
}

}  // namespace app
