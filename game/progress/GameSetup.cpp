#include "game/progress/GameSetup.h"

#include "engine/core/Settings.h"
#include "game/progress/LevelOutcome.h"

namespace game {

void setupDefaults() {
    using engine::Settings;
    // Web pages the main menu opens; an installation may point them elsewhere with --settings.
    Settings::setDefault("privacyPolicyUrl", "https://hunt-game.example/privacy");
    Settings::setDefault("storeListingUrl", "https://hunt-game.example/store");
    Settings::setDefault("startScene", "Splash");
}

std::string levelResult() { return LevelOutcome::text(); }

}  // namespace game
