#pragma once
// The network's frequency cap, as a publisher sets it on a real network: at most one interstitial
// or app-open advert in each interval, and no interstitial before the player has played a while.
// The controller answers a request it refuses as it answers one with no advert loaded. Rewarded
// adverts, which the player asks for, are never capped and do not count.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "services/ads/AdTypes.h"

namespace services {

struct FrequencyCapDef {
    double fullScreenInterval = 90.0;      // seconds from one interstitial or app-open advert to the next; 0: no limit
    double interstitialAfterPlay = 180.0;  // seconds of play before the first interstitial; 0: from the start
    friend bool operator==(const FrequencyCapDef&, const FrequencyCapDef&) = default;
};
inline constexpr FrequencyCapDef kNoFrequencyCap{0.0, 0.0};

class FrequencyCap {
public:
    // Keys of the remote configuration document, beside "ADS_ANDROID": plain numbers of seconds.
    static constexpr const char* kIntervalKey = "ADS_FULLSCREEN_INTERVAL";
    static constexpr const char* kAfterPlayKey = "ADS_INTERSTITIAL_AFTER_PLAY";
    static constexpr double kMaxSeconds = 86400.0;  // a day: anything longer is taken for a typing slip

    // The cap a remote configuration document sets. An absent key keeps its default; a value that
    // is not a number of seconds from 0 to kMaxSeconds keeps it too, with a warning that names it.
    static FrequencyCapDef fromDocument(const nlohmann::json& document);
    static std::string describe(const FrequencyCapDef& def);  // one line for the log

    void configure(const FrequencyCapDef& def) { def_ = def; }
    const FrequencyCapDef& def() const { return def_; }

    // Seconds the player spent in a level, unpaused; the game reports them every frame.
    void addPlayTime(double seconds);
    double playTime() const { return played_; }

    // Why an advert of `kind` may not be shown at `now` (unscaled seconds), or empty when it may.
    std::string refusal(AdKind kind, double now) const;
    // An advert of `kind` went on screen at `now`; interstitials and app-open adverts start the interval.
    void shown(AdKind kind, double now);

private:
    FrequencyCapDef def_;
    double played_ = 0.0;
    std::optional<double> lastShownAt_;
};

}  // namespace services
