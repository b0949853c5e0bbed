/*
 * Converts advert kinds and screen anchors to text and back. Anchors use one table in both
 * directions. Kinds have two sets of words: toString gives wording for log messages, while
 * kindFromName reads the identifiers in kKinds.
 */
#include "services/ads/AdTypes.h"

#include <array>
#include <utility>

namespace services {

namespace {
constexpr std::array<std::pair<const char*, ScreenAnchor>, 7> kAnchors{{
    {"top", ScreenAnchor::Top},
    {"bottom", ScreenAnchor::Bottom},
    {"top_left", ScreenAnchor::TopLeft},
    {"top_right", ScreenAnchor::TopRight},
    {"bottom_left", ScreenAnchor::BottomLeft},
    {"bottom_right", ScreenAnchor::BottomRight},
    {"centre", ScreenAnchor::Centre},
}};
// These differ from toString(AdKind): "app_open" is accepted here but printed as "app-open", and
// "mrec" is printed as "medium rectangle", so printed kinds cannot all be read back.
constexpr std::array<std::pair<const char*, AdKind>, 6> kKinds{{
    {"banner", AdKind::Banner},
    {"interstitial", AdKind::Interstitial},
    {"app_open", AdKind::AppOpen},
    {"rewarded", AdKind::Rewarded},
    {"rewarded_interstitial", AdKind::RewardedInterstitial},
    {"mrec", AdKind::Mrec},
}};
}  // namespace

const char* toString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::AppOpen: return "app-open";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::RewardedInterstitial: return "rewarded interstitial";
        case AdKind::Mrec: return "medium rectangle";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

const char* toString(ScreenAnchor anchor) {
    for (const auto& [name, a] : kAnchors)
        if (a == anchor) return name;
    return "?";
}

// The match is exact and case-sensitive: "top" is found, "Top" gives nullopt.
std::optional<ScreenAnchor> anchorFromName(const std::string& name) {
    for (const auto& [n, a] : kAnchors)
        if (name == n) return a;
    return std::nullopt;
}

std::optional<AdKind> kindFromName(const std::string& name) {
    for (const auto& [n, k] : kKinds)
        if (name == n) return k;
    return std::nullopt;
}

}  // namespace services
