/*
 * Draws flat 2D shapes, text and buttons through ImGui, turning glm vectors and Colour32 into
 * ImGui's own types on the way. Shapes and centred text go to the list picked by onCover_: the
 * background list normally, or the cover window's list between beginCover and endCover. Buttons
 * are real ImGui widgets and so belong inside an open cover. Calls need a running ImGui frame, and
 * later shapes in the same list paint over earlier ones.
 */
#include "engine/render/ScreenPainter.h"

#include <vector>

#include <imgui.h>

namespace engine {
namespace {

ImU32 packed(Colour32 c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 im(glm::vec2 v) { return ImVec2(v.x, v.y); }

// The cover's own list while one is open, so its shapes stay on it; else the background list.
ImDrawList* list(bool onCover) { return onCover ? ImGui::GetWindowDrawList() : ImGui::GetBackgroundDrawList(); }

}  // namespace

// ImGui clamps each channel to 0..1 and rounds, so 0.5 becomes 128 and 1.7 becomes 255. The shifts
// then undo its packing, whichever channel order it was built with, and the casts drop the higher
// bits.
Colour32 ScreenPainter::fromFloats(glm::vec4 rgba) {
    const ImU32 c = ImGui::ColorConvertFloat4ToU32(ImVec4(rgba.r, rgba.g, rgba.b, rgba.a));
    return {static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
            static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT)};
}

void ScreenPainter::fillRect(glm::vec2 min, glm::vec2 max, Colour32 colour, float rounding) {
    list(onCover_)->AddRectFilled(im(min), im(max), packed(colour), rounding);
}

void ScreenPainter::strokeRect(glm::vec2 min, glm::vec2 max, Colour32 colour, float thickness) {
    list(onCover_)->AddRect(im(min), im(max), packed(colour), 0.f, 0, thickness);
}

void ScreenPainter::fillCircle(glm::vec2 centre, float radius, Colour32 colour, int segments) {
    list(onCover_)->AddCircleFilled(im(centre), radius, packed(colour), segments);
}

void ScreenPainter::strokeCircle(glm::vec2 centre, float radius, Colour32 colour, int segments, float thickness) {
    list(onCover_)->AddCircle(im(centre), radius, packed(colour), segments, thickness);
}

void ScreenPainter::fillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Colour32 colour) {
    list(onCover_)->AddTriangleFilled(im(a), im(b), im(c), packed(colour));
}

// The corners must run in order around a convex outline, since the fill is a simple fan that would
// spill outside a concave one.
void ScreenPainter::fillConvex(std::span<const glm::vec2> corners, Colour32 colour) {
    std::vector<ImVec2> points;
    for (const glm::vec2 v : corners) points.push_back(im(v));
    list(onCover_)->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), packed(colour));
}

void ScreenPainter::strokePolygon(std::span<const glm::vec2> corners, Colour32 colour, float thickness) {
    std::vector<ImVec2> points;
    for (const glm::vec2 v : corners) points.push_back(im(v));
    // The closed flag joins the last corner to the first, so callers don't repeat the first one.
    list(onCover_)->AddPolyline(points.data(), static_cast<int>(points.size()), packed(colour), ImDrawFlags_Closed,
                                thickness);
}

void ScreenPainter::centredText(glm::vec2 centre, const std::string& text, float size, Colour32 colour) {
    ImFont* font = ImGui::GetFont();
    // The huge width limit and zero wrap width measure the text unwrapped. A text 80 by 20 centred
    // on (400, 300) then starts at (360, 290).
    const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.f, text.c_str());
    list(onCover_)->AddText(font, size, ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2), packed(colour),
                            text.c_str());
}

// Call endCover after this even when it returns false: ImGui wants an End for each Begin, and the
// two style pushes are popped there.
bool ScreenPainter::beginCover(glm::vec2 size, Colour32 background, const std::string& id) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(im(size));
    // Asked for on each call, so the cover comes in front of other windows.
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, packed(background));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    // The "##" keeps the id out of any visible title while still identifying the window.
    onCover_ = ImGui::Begin(("##" + id).c_str(), nullptr, flags);
    return onCover_;
}

// The position counts from the window's corner, which beginCover puts at (0, 0), so it agrees with
// the coordinates the shapes use. Only the label shows; the id keeps two buttons with equal labels
// apart.
bool ScreenPainter::coverButton(glm::vec2 at, glm::vec2 size, const std::string& label, const std::string& id) {
    ImGui::SetCursorPos(im(at));
    return ImGui::Button((label + "##" + id).c_str(), im(size));
}

void ScreenPainter::endCover() {
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    // Shapes drawn from here on go to the background list again.
    onCover_ = false;
}

// Measures with ImGui's current font and size, whereas centredText takes a size of its own.
glm::vec2 ScreenPainter::labelSize(const std::string& label) {
    const ImVec2 s = ImGui::CalcTextSize(label.c_str());
    return {s.x, s.y};
}

}  // namespace engine
