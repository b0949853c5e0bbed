/*
 * Each frame the shift needed to clear the top banners is worked out afresh from where the element
 * would stand unshifted, and only the difference from the shift already applied is added to the
 * element and its companions. Since shift_ is taken out of the measurement, the result does not
 * feed back on itself, and movement from elsewhere is kept.
 */
#include "game/ads/BannerClearance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/AdNetworkController.h"

namespace game {

namespace {
bool atTop(services::ScreenAnchor a) {
    using A = services::ScreenAnchor;
    return a == A::Top || a == A::TopLeft || a == A::TopRight;
}
}  // namespace

engine::CanvasBox BannerClearance::bannerBox(const services::PlacedAd& banner, glm::vec2 reference) {
    // Height sets the scale for both axes: on a 1920 x 1080 canvas perPoint is 1.5, so a 320 x 50
    // banner covers 480 x 75 pixels, with y from 1005 to 1080.
    const float perPoint = reference.y / 720.f;
    const glm::vec2 size = glm::vec2(float(banner.size.width), float(banner.size.height)) * perPoint;
    float left = (reference.x - size.x) / 2;
    if (banner.anchor == services::ScreenAnchor::TopLeft) left = 0.f;
    if (banner.anchor == services::ScreenAnchor::TopRight) left = reference.x - size.x;
    return {glm::vec2(left, reference.y - size.y), size};
}

float BannerClearance::wantedShift() const {
    const auto* ads = services::AdNetworkController::current();
    const auto* canvas = engine::CanvasBounds::canvasOf(object());
    if (!ads || !canvas) return 0.f;
    std::vector<const engine::SceneObject*> moved{&object()};
    for (const auto& h : together)
        if (const auto* o = h.get()) moved.push_back(o);
    float wanted = 0.f;
    for (const services::PlacedAd& ad : ads->placed()) {
        if (ad.kind != services::AdKind::Banner || !atTop(ad.anchor)) continue;
        const engine::CanvasBox banner = bannerBox(ad, canvas->referenceResolution);
        for (const auto* o : moved) {
            const auto* rect = o->getComponent<engine::RectTransform>();
            if (!rect) continue;
            // Where it stands without this shift, at full size (a title popping in would otherwise
            // slide as it grows).
            const glm::vec2 min = glm::vec2(o->position()) + glm::vec2(0.f, shift_) - rect->pivot * rect->sizeDelta;
            const glm::vec2 max = min + rect->sizeDelta;
            // Boxes that merely touch sideways do not overlap, so an element beside a corner
            // banner stays put.
            if (max.x <= banner.min.x || min.x >= banner.min.x + banner.size.x) continue;
            // With the banner's lower edge at 1005, a top edge at 1010.4 and a margin of 6 give
            // ceil(11.4) = 12. The largest need wins, so the group moves as one.
            wanted = std::max(wanted, std::ceil(max.y - banner.min.y + margin));
        }
    }
    return wanted;
}

void BannerClearance::onFrame() {
    // Whole pixels, and no move for rounding dust, so that a still banner leaves a still screen.
    const float wanted = wantedShift();
    if (std::abs(wanted - shift_) > 0.25f) moveTo(wanted);
}

void BannerClearance::onDisable() { moveTo(0.f); }

void BannerClearance::moveTo(float shift) {
    // Up is positive y: going from a shift of 12 to 0 makes this -12, and subtracting it raises
    // everything by 12.
    const float by = shift - shift_;
    shift_ = shift;
    object().transform().localPosition.y -= by;
    for (const auto& h : together)
        if (auto* o = h.get()) o->transform().localPosition.y -= by;
}

namespace {
const engine::Registration<BannerClearance> reg("BannerClearance", [](auto& t) {
    t.field("together", &BannerClearance::together).field("margin", &BannerClearance::margin);
});
}  // namespace

}  // namespace game
