// The keys that the kit and the services keep under their own names are the catalogue's.

#include "game/progress/PrefKeys.h"

#include <string_view>

#include "fpskit/TouchControls.h"
#include "services/consent/AdConsent.h"
#include "services/dailyrewards/DailyRewards.h"

namespace game::keys {

using std::string_view;
static_assert(string_view(TouchControls) == fpskit::TouchControls::kPrefKey);
static_assert(string_view(AdConsent) == services::AdConsent::kPrefKey);
static_assert(string_view(DailyRewardsLastClaim) == services::DailyRewards::kLastClaimKey);
static_assert(string_view(DailyRewardsLastDay) == services::DailyRewards::kLastDayKey);

}  // namespace game::keys
