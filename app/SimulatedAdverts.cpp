#include "app/SimulatedAdverts.h"

#include "engine/core/Log.h"
#include "game/progress/AdRequests.h"

namespace app {

void installSimulatedAdverts(const nlohmann::json& ads) {
    const bool fill = ads.contains("fill") && ads["fill"].is_boolean() && ads["fill"].get<bool>();
    // A facade that is already wired in keeps its own adverts.
    if (game::AdRequests::rewarded || game::AdRequests::rewardedReady) return;
    game::AdRequests::rewardedReady = [fill] { return fill; };
    game::AdRequests::rewarded = [fill](std::function<void()> onEarned) {
        if (!fill) return;
        engine::Log::info("simulated rewarded advert watched");
        if (onEarned) onEarned();
    };
}

}  // namespace app
