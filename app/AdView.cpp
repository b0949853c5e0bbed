/*
 * Paints the adverts the network controller reports, afresh on each call, with no state kept here
 * between calls. Placed adverts come first: one canvas scale turns their points into pixels, and
 * their anchor picks the corner. The showing advert, if there is one, then covers the window with
 * its text, countdown and button. Control flows back only through that button, which notes a tap
 * and tells the controller to close the advert.
 */
#include "app/AdView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/InputTap.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/data/CanvasLayout.h"

namespace app {

using engine::Colour32;
using services::AdKind;
using services::ScreenAnchor;

// `size` must already be in pixels, like `window`. A 320x50 banner at Bottom in a 1280x720 window
// lands at (480, 670). An advert wider than the window gets a negative x at the centred and
// right-hand anchors, so it overhangs the left edge.
glm::vec2 anchoredPosition(ScreenAnchor anchor, glm::vec2 size, glm::vec2 window) {
    const float left = 0.f, right = window.x - size.x, centreX = (window.x - size.x) / 2;
    const float top = 0.f, bottom = window.y - size.y, centreY = (window.y - size.y) / 2;
    switch (anchor) {
        case ScreenAnchor::Top: return {centreX, top};
        case ScreenAnchor::Bottom: return {centreX, bottom};
        case ScreenAnchor::TopLeft: return {left, top};
        case ScreenAnchor::TopRight: return {right, top};
        case ScreenAnchor::BottomLeft: return {left, bottom};
        case ScreenAnchor::BottomRight: return {right, bottom};
        case ScreenAnchor::Centre: return {centreX, centreY};
    }
    // A value the switch does not name ends up at the top centre.
    return {centreX, top};
}

namespace {

Colour32 colourOf(AdKind kind, std::uint8_t alpha = 255) {
    switch (kind) {
        case AdKind::Interstitial: return {40, 70, 140, alpha};
        case AdKind::AppOpen: return {120, 50, 130, alpha};
        case AdKind::Rewarded: return {30, 110, 60, alpha};
        case AdKind::RewardedInterstitial: return {20, 100, 110, alpha};
        case AdKind::Banner: return {230, 180, 40, alpha};
        case AdKind::Mrec: return {220, 120, 40, alpha};
    }
    return {80, 80, 80, alpha};
}

void drawFullScreen(engine::ScreenPainter& paint, services::AdNetworkController& ads, const services::ShowingAd& ad,
                    glm::vec2 window, float scale, bool clickable) {
    // A window of its own over everything, so that clicks do not reach the game behind it.
    if (paint.beginCover(window, colourOf(ad.kind, 255), "advert")) {
        const glm::vec2 c = window / 2.f;
        paint.centredText({c.x, c.y - 90 * scale}, "TEST ADVERT", 64 * scale, {255, 255, 255, 255});
        paint.centredText({c.x, c.y - 20 * scale}, services::toString(ad.kind), 32 * scale, {230, 230, 230, 255});
        const bool rewarded = ad.kind == AdKind::Rewarded || ad.kind == AdKind::RewardedInterstitial;
        if (rewarded) {
            // Rounding up keeps the count at 1 until the time has run out: with a length of 5 and
            // 3.2 elapsed, 1.8 shows as 2. The max stops it going below 0.
            const std::string line =
                ad.rewardEarned ? "Reward earned"
                                : fmt::format("Reward in {}", int(std::ceil(std::max(0.0, ad.length - ad.elapsed))));
            paint.centredText({c.x, c.y + 50 * scale}, line, 40 * scale, {255, 240, 120, 255});
            // Progress of the countdown.
            const float w = 420 * scale, h = 10 * scale;
            // A length of 0 counts as a full bar and avoids the division.
            const float f = ad.length > 0 ? float(std::clamp(ad.elapsed / ad.length, 0.0, 1.0)) : 1.f;
            const glm::vec2 p0(c.x - w / 2, c.y + 90 * scale);
            paint.fillRect(p0, {p0.x + w, p0.y + h}, {0, 0, 0, 120}, h / 2);
            paint.fillRect(p0, {p0.x + w * f, p0.y + h}, {255, 240, 120, 255}, h / 2);
        }
        if (ad.closable) {
            const std::string label = rewarded && !ad.rewardEarned ? "Skip" : "Close";
            const glm::vec2 text = engine::ScreenPainter::labelSize(label);
            const glm::vec2 size(text.x + 40 * scale, text.y + 24 * scale);
            // The button call stands before `clickable` because it also draws: the other way
            // round, a replay would show no button at all.
            if (paint.coverButton({window.x - size.x - 24 * scale, 24 * scale}, size, label, "ad") && clickable) {
                engine::TapEvent closed;
                closed.kind = engine::TapEvent::Kind::AdClose;
                engine::InputTap::note(closed);
                // Lives to the end of this block, so it spans the close call; the tap is noted
                // before it is made.
                engine::InputTap::Mute handled;
                // `ad` may refer to the controller's own state, so nothing reads it after this
                // call.
                ads.closeFullScreen();
            }
        }
    }
    // Runs whatever beginCover returned, which keeps the two calls paired.
    paint.endCover();
}

}  // namespace

void drawAdverts(services::AdNetworkController& ads, glm::vec2 window, bool clickable) {
    const float scale = engine::CanvasLayout(glm::vec2(1280.f, 720.f), window).scale();
    // Banners go over the game's UI (drawn before them) and under every GUI window, the
    // full-screen advert's among them.
    engine::ScreenPainter paint;
    for (const auto& p : ads.placed()) {
        const glm::vec2 size = glm::vec2(float(p.size.width), float(p.size.height)) * scale;
        const glm::vec2 a = anchoredPosition(p.anchor, size, window), b = a + size;
        paint.fillRect(a, b, colourOf(p.kind, 235));
        // The outline never gets thinner than one pixel, however small the window: a scale of 0.4
        // would give 0.8.
        paint.strokeRect(a, b, {0, 0, 0, 200}, std::max(1.f, 2 * scale));
        paint.centredText((a + b) / 2.f, p.kind == AdKind::Banner ? "Test banner" : "Test medium rectangle", 22 * scale,
                          {20, 20, 20, 255});
    }
    if (const auto& ad = ads.showing()) drawFullScreen(paint, ads, *ad, window, scale, clickable);
}

}  // namespace app
