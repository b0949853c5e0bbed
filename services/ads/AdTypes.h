#pragma once
// Words shared by the advertising SDK, the ad network controller and the game's facade.

#include <optional>
#include <string>

namespace services {

enum class AdKind { Banner, Interstitial, AppOpen, Rewarded, RewardedInterstitial, Mrec };
inline constexpr int kAdKindCount = 6;

enum class ScreenAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Centre };

struct AdSize {
    int width = 320;  // points
    int height = 50;
    friend bool operator==(AdSize, AdSize) = default;
};
inline constexpr AdSize kStandardBanner{320, 50};
inline constexpr AdSize kMediumRectangle{300, 250};

const char* toString(AdKind kind);  // "interstitial", "rewarded interstitial", ...
const char* toString(ScreenAnchor anchor);
// Names as scenes and scenarios spell them: "top", "bottom_left", "centre" ...
std::optional<ScreenAnchor> anchorFromName(const std::string& name);
std::optional<AdKind> kindFromName(const std::string& name);  // "interstitial", "app_open" ...

inline bool isFullScreen(AdKind kind) { return kind != AdKind::Banner && kind != AdKind::Mrec; }

}  // namespace services
