#include "app/KeyHint.h"

#include "engine/prefs/Prefs.h"
#include "fpskit/HudMessages.h"
#include "fpskit/TouchControls.h"
#include "game/progress/PrefKeys.h"

namespace app {

const char* keyHintText() {
    return "WASD move   Mouse look   Left click fire   Right click zoom   R reload\n"
           "Q / E / wheel change gun   G grenade   H health pack   F pick up\n"
           "Shift run   C crouch   Space jump   Esc pause";
}

bool showKeyHintOnce(double now) {
    namespace keys = game::keys;
    if (engine::Prefs::getInt(keys::KeyHintShown, 0) == 1 || engine::Prefs::getInt(keys::Level, 1) != 1) return false;
    using fpskit::TouchControls;
    if (TouchControls::visible(TouchControls::mode(), TouchControls::touchSeen(), false)) return false;
    engine::Prefs::setInt(keys::KeyHintShown, 1);
    fpskit::HudMessages::show(keyHintText(), kKeyHintSeconds, now);
    return true;
}

}  // namespace app
