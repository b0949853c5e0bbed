/*
 * Builds the key list text and shows it one time, with a flag in the prefs as the memory.
 */
#include "app/KeyHint.h"

#include "engine/prefs/Prefs.h"
#include "fpskit/HudMessages.h"

namespace app {

const char* keyHintText() {
    return "WASD move   Mouse look   Left click fire   Right click zoom   R reload\n"
           "Q / E / wheel change gun   G grenade   H health pack   F pick up\n"
           "Shift run   C crouch   Space jump   Esc pause";
}

bool showKeyHintOnce(double now) {
    // A missing level reads as 1, so a fresh store passes both tests.
    if (engine::Prefs::getInt(kKeyHintShownKey, 0) == 1 || engine::Prefs::getInt("level", 1) != 1) return false;
    engine::Prefs::setInt(kKeyHintShownKey, 1);
    fpskit::HudMessages::show(keyHintText(), kKeyHintSeconds, now);
    return true;
}

}  // namespace app
