#include "app/AdView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/render/data/CanvasLayout.h"

namespace app {

using services::AdKind;
using services::ScreenAnchor;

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
    return {centreX, top};
}

namespace {

ImU32 colourOf(AdKind kind, int alpha = 255) {
    switch (kind) {
        case AdKind::Interstitial: return IM_COL32(40, 70, 140, alpha);
        case AdKind::AppOpen: return IM_COL32(120, 50, 130, alpha);
        case AdKind::Rewarded: return IM_COL32(30, 110, 60, alpha);
        case AdKind::RewardedInterstitial: return IM_COL32(20, 100, 110, alpha);
        case AdKind::Banner: return IM_COL32(230, 180, 40, alpha);
        case AdKind::Mrec: return IM_COL32(220, 120, 40, alpha);
    }
    return IM_COL32(80, 80, 80, alpha);
}

void centredText(ImDrawList* dl, ImVec2 centre, const std::string& text, float size, ImU32 colour) {
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.f, text.c_str());
    dl->AddText(font, size, ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2), colour, text.c_str());
}

void drawFullScreen(services::AdNetworkController& ads, const services::ShowingAd& ad, glm::vec2 window, float scale) {
    // A window of its own over everything, so that clicks do not reach the game behind it.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(window.x, window.y));
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, colourOf(ad.kind, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##advert", nullptr, flags)) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 c(window.x / 2, window.y / 2);
        centredText(dl, ImVec2(c.x, c.y - 90 * scale), "TEST ADVERT", 64 * scale, IM_COL32(255, 255, 255, 255));
        centredText(dl, ImVec2(c.x, c.y - 20 * scale), services::toString(ad.kind), 32 * scale,
                    IM_COL32(230, 230, 230, 255));
        const bool rewarded = ad.kind == AdKind::Rewarded || ad.kind == AdKind::RewardedInterstitial;
        if (rewarded) {
            const std::string line =
                ad.rewardEarned ? "Reward earned"
                                : fmt::format("Reward in {}", int(std::ceil(std::max(0.0, ad.length - ad.elapsed))));
            centredText(dl, ImVec2(c.x, c.y + 50 * scale), line, 40 * scale, IM_COL32(255, 240, 120, 255));
            // Progress of the countdown.
            const float w = 420 * scale, h = 10 * scale;
            const float f = ad.length > 0 ? float(std::clamp(ad.elapsed / ad.length, 0.0, 1.0)) : 1.f;
            const ImVec2 p0(c.x - w / 2, c.y + 90 * scale);
            dl->AddRectFilled(p0, ImVec2(p0.x + w, p0.y + h), IM_COL32(0, 0, 0, 120), h / 2);
            dl->AddRectFilled(p0, ImVec2(p0.x + w * f, p0.y + h), IM_COL32(255, 240, 120, 255), h / 2);
        }
        if (ad.closable) {
            const char* label = rewarded && !ad.rewardEarned ? "Skip" : "Close";
            const ImVec2 text = ImGui::CalcTextSize(label);
            const ImVec2 size(text.x + 40 * scale, text.y + 24 * scale);
            ImGui::SetCursorPos(ImVec2(window.x - size.x - 24 * scale, 24 * scale));
            if (ImGui::Button(rewarded && !ad.rewardEarned ? "Skip##ad" : "Close##ad", size)) ads.closeFullScreen();
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

}  // namespace

void drawAdverts(services::AdNetworkController& ads, glm::vec2 window) {
    const float scale = engine::CanvasLayout(glm::vec2(1280.f, 720.f), window).scale();
    // Banners go over the game's UI (drawn before them on the background list) and under every
    // window, the full-screen advert's among them.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    for (const auto& p : ads.placed()) {
        const glm::vec2 size = glm::vec2(float(p.size.width), float(p.size.height)) * scale;
        const glm::vec2 at = anchoredPosition(p.anchor, size, window);
        const ImVec2 a(at.x, at.y), b(at.x + size.x, at.y + size.y);
        dl->AddRectFilled(a, b, colourOf(p.kind, 235));
        dl->AddRect(a, b, IM_COL32(0, 0, 0, 200), 0.f, 0, std::max(1.f, 2 * scale));
        centredText(dl, ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2),
                    p.kind == AdKind::Banner ? "Test banner" : "Test medium rectangle", 22 * scale,
                    IM_COL32(20, 20, 20, 255));
    }
    if (const auto& ad = ads.showing()) drawFullScreen(ads, *ad, window, scale);
}

}  // namespace app
