/*
 * Looks the word up in the settings and then the preferences, and parses it anew on each call,
 * keeping no state but the warning flag.
 */
#include "app/GraphicsChoice.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace app {

engine::GraphicsQuality GraphicsChoice::current() {
    std::string word = engine::Settings::text("graphics", "");
    const char* where = "the setting \"graphics\"";
    if (word.empty()) {
        word = engine::Prefs::getString(game::keys::Graphics, "auto");
        where = "the stored key \"graphics\"";
    }
    if (const auto quality = engine::parseGraphicsQuality(word)) return *quality;
    if (!warned_)
        engine::Log::warn(
            fmt::format("render: {} is \"{}\", not auto, low, medium or high; drawing at auto", where, word));
    // Set whether or not it logged, so repeated calls with a bad word stay quiet.
    warned_ = true;
    return engine::GraphicsQuality::Auto;
}

}  // namespace app
