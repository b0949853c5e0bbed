/*
 * Limits how often adverts interrupt the player. fromDocument() turns a remote document into a
 * FrequencyCapDef, and refusal() weighs that against two pieces of state: the play time summed by
 * addPlayTime() and the moment of the last capped advert, recorded by shown(). refusal() changes
 * nothing, so the interval starts only when the caller reports the advert through shown(), on the
 * same clock as `now`.
 */
#include "services/ads/FrequencyCap.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace services {

namespace {
bool capped(AdKind kind) { return kind == AdKind::Interstitial || kind == AdKind::AppOpen; }

// A key's seconds, or `fallback` with a warning when the value is not one.
double seconds(const nlohmann::json& document, const char* key, double fallback) {
    const auto it = document.find(key);
    if (it == document.end()) return fallback;
    // A quoted number such as "90" is a JSON string, so it ends in the warning too.
    if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && v >= 0.0 && v <= FrequencyCap::kMaxSeconds) return v;
    }
    // The replace handler matters: by default dump() throws on invalid UTF-8, and a bad value must
    // only cost a warning.
    std::string shown = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    engine::Log::warn(
        fmt::format("ads: the remote configuration's {} is {}, not a number of seconds from 0 to {:g}; "
                    "the default {:g} s stays",
                    key, shown, FrequencyCap::kMaxSeconds, fallback));
    return fallback;
}
}  // namespace

FrequencyCapDef FrequencyCap::fromDocument(const nlohmann::json& document) {
    FrequencyCapDef def;
    // Anything but an object gives both defaults, 90 s and 180 s, without a warning.
    if (!document.is_object()) return def;
    def.fullScreenInterval = seconds(document, kIntervalKey, def.fullScreenInterval);
    def.interstitialAfterPlay = seconds(document, kAfterPlayKey, def.interstitialAfterPlay);
    return def;
}

std::string FrequencyCap::describe(const FrequencyCapDef& def) {
    const std::string interval = def.fullScreenInterval > 0
                                     ? fmt::format("one interstitial or app-open advert every {:g} s at most",
                                                   def.fullScreenInterval)
                                     : std::string("no interval between full-screen adverts");
    const std::string play = def.interstitialAfterPlay > 0
                                 ? fmt::format("no interstitial in the first {:g} s of play", def.interstitialAfterPlay)
                                 : std::string("interstitials from the start of play");
    return interval + ", " + play;
}

void FrequencyCap::addPlayTime(double seconds) {
    // A NaN let into the sum would stay there and make the comparison in refusal() false from then
    // on, ending the wait early.
    if (std::isfinite(seconds) && seconds > 0.0) played_ += seconds;
}

std::string FrequencyCap::refusal(AdKind kind, double now) const {
    if (!capped(kind)) return {};
    // Play time holds back interstitials alone; an app-open advert skips this test. With 180 s
    // set, 179.5 s played is refused and 180 s passes.
    if (kind == AdKind::Interstitial && played_ < def_.interstitialAfterPlay)
        return fmt::format("none in the first {:g} s of play", def_.interstitialAfterPlay);
    // Before the first capped advert lastShownAt_ is empty and no interval applies. With 90 s and
    // an advert at 100, a request at 189 is refused and one at 190 passes.
    if (def_.fullScreenInterval > 0 && lastShownAt_ && now - *lastShownAt_ < def_.fullScreenInterval)
        return fmt::format("one full-screen advert every {:g} s", def_.fullScreenInterval);
    return {};
}

void FrequencyCap::shown(AdKind kind, double now) {
    if (capped(kind)) lastShownAt_ = now;
}

}  // namespace services
