/*
 * Draws the game's 2D layer into Dear ImGui draw lists and decides which element each pointer is
 * over. Each call to draw paints the full-window overlays first, then walks the active canvases in
 * sort order, so canvas elements land on top of the overlays. The walk also fills elements_ with
 * the window rectangles that take pointers, and the router reads that list through hitAt once the
 * walk is done. Canvas coordinates become window pixels through CanvasLayout, and sizes follow its
 * scale. The font chosen in the constructor serves both the widget texts and the overlay message.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <imgui.h>
#include <glm/trigonometric.hpp>

#include "engine/core/Input.h"
#include "engine/core/InputTap.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/data/CanvasLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// How far an element is turned about the screen's axis, in window radians (y grows downward, so the
// canvas's counter-clockwise turn is negative here).
float screenTurn(const SceneObject& obj) {
    // Turns the local X axis and reads its angle on the screen plane. An axis pointing straight in
    // or out of the screen has no such angle, so it counts as unturned. An axis of (0, 1, 0), a
    // quarter turn counter-clockwise on the canvas, gives -pi/2.
    const glm::vec3 x = obj.rotation() * glm::vec3(1.f, 0.f, 0.f);
    if (std::abs(x.x) + std::abs(x.y) < 1e-6f) return 0.f;
    return -std::atan2(x.y, x.x);
}

// Turns every vertex drawn since `firstVertex` about `centre`.
void turnVertices(ImDrawList* dl, int firstVertex, ImVec2 centre, float radians) {
    // Works on vertices already in the list, so the shapes themselves are drawn upright and need
    // no knowledge of the turn. With y growing downward a positive angle turns clockwise on
    // screen.
    const float c = std::cos(radians), s = std::sin(radians);
    for (int i = firstVertex; i < dl->VtxBuffer.Size; ++i) {
        ImVec2& p = dl->VtxBuffer[i].pos;
        // Both offsets are taken before p is overwritten, because each new coordinate needs both
        // old ones.
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        p = ImVec2(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
    }
}

constexpr float kPi = 3.14159265358979f;

constexpr float kFontPixels = 40.f;        // the atlas size; texts scale from it
constexpr float kDamageMarkRadius = 78.f;  // canvas pixels from the crosshair to a damage mark

// alphaScale fades a colour without touching its components; the vignette uses it for its lighter
// middle.
ImU32 color(glm::vec4 c, float alphaScale = 1.f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.f, 1.f)));
}

// Icons that fill a disc: a button under one is drawn round too.
bool roundIcon(Icon icon) { return icon == Icon::Circle || icon == Icon::Coin; }

// Every icon is built from the centre and the radius of the largest circle that fits the
// rectangle, so an icon keeps its proportions in a wide or tall one. A 40 by 20 rectangle gives r
// = 10 and a line thickness of 1.8; the 1.5 floor keeps tiny icons visible.
void drawIcon(ImDrawList* dl, Icon icon, ImVec2 a, ImVec2 b, ImU32 col) {
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    const float th = std::max(1.5f, r * 0.18f);
    switch (icon) {
        case Icon::None: break;
        case Icon::Circle: dl->AddCircleFilled(c, r, col, 32); break;
        // The coin has its own two golds and takes nothing from col, neither tint nor alpha.
        case Icon::Coin:
            dl->AddCircleFilled(c, r, IM_COL32(230, 180, 40, 255), 32);
            dl->AddCircle(c, r * 0.72f, IM_COL32(255, 225, 110, 255), 32, th * 0.6f);
            break;
        case Icon::Heart:
            dl->AddRectFilled(ImVec2(c.x - r * 0.25f, c.y - r * 0.8f), ImVec2(c.x + r * 0.25f, c.y + r * 0.8f), col,
                              r * 0.08f);
            dl->AddRectFilled(ImVec2(c.x - r * 0.8f, c.y - r * 0.25f), ImVec2(c.x + r * 0.8f, c.y + r * 0.25f), col,
                              r * 0.08f);
            break;
        case Icon::Pause:
            dl->AddRectFilled(ImVec2(c.x - r * 0.55f, c.y - r * 0.7f), ImVec2(c.x - r * 0.15f, c.y + r * 0.7f), col);
            dl->AddRectFilled(ImVec2(c.x + r * 0.15f, c.y - r * 0.7f), ImVec2(c.x + r * 0.55f, c.y + r * 0.7f), col);
            break;
        case Icon::Play:
            dl->AddTriangleFilled(ImVec2(c.x - r * 0.5f, c.y - r * 0.7f), ImVec2(c.x - r * 0.5f, c.y + r * 0.7f),
                                  ImVec2(c.x + r * 0.7f, c.y), col);
            break;
        case Icon::Star: {
            ImVec2 pts[10];
            // Ten points 36 degrees apart, starting straight up, alternate between the outer
            // radius and 0.42 of it.
            for (int i = 0; i < 10; ++i) {
                const float ang = -kPi / 2.f + float(i) * kPi / 5.f;
                const float rr = i % 2 ? r * 0.42f : r;
                pts[i] = ImVec2(c.x + std::cos(ang) * rr, c.y + std::sin(ang) * rr);
            }
            // A star is not convex, so it is filled as a fan of triangles from the centre; the
            // modulo joins the last point to the first.
            for (int i = 0; i < 10; ++i) dl->AddTriangleFilled(c, pts[i], pts[(i + 1) % 10], col);
            break;
        }
        case Icon::Lock:
            dl->AddRectFilled(ImVec2(c.x - r * 0.6f, c.y - r * 0.05f), ImVec2(c.x + r * 0.6f, c.y + r * 0.8f), col,
                              r * 0.1f);
            // From pi to 2 pi is the upper half circle, since y grows downward: the shackle above
            // the lock's body.
            dl->PathArcTo(ImVec2(c.x, c.y - r * 0.1f), r * 0.4f, kPi, 2.f * kPi, 12);
            dl->PathStroke(col, 0, th);
            break;
        case Icon::Close:
            dl->AddLine(ImVec2(c.x - r * 0.6f, c.y - r * 0.6f), ImVec2(c.x + r * 0.6f, c.y + r * 0.6f), col, th);
            dl->AddLine(ImVec2(c.x + r * 0.6f, c.y - r * 0.6f), ImVec2(c.x - r * 0.6f, c.y + r * 0.6f), col, th);
            break;
        case Icon::Check:
            dl->AddLine(ImVec2(c.x - r * 0.6f, c.y), ImVec2(c.x - r * 0.15f, c.y + r * 0.5f), col, th);
            dl->AddLine(ImVec2(c.x - r * 0.15f, c.y + r * 0.5f), ImVec2(c.x + r * 0.65f, c.y - r * 0.55f), col, th);
            break;
        case Icon::Back:
        case Icon::Next: {
            // One triangle serves both arrows: dir mirrors it about the centre, with the tip to
            // the left for Back and to the right for Next.
            const float dir = icon == Icon::Back ? -1.f : 1.f;
            dl->AddTriangleFilled(ImVec2(c.x + dir * r * 0.7f, c.y), ImVec2(c.x - dir * r * 0.3f, c.y - r * 0.6f),
                                  ImVec2(c.x - dir * r * 0.3f, c.y + r * 0.6f), col);
            break;
        }
        case Icon::Crosshair:
            dl->AddCircle(c, r * 0.7f, col, 24, th * 0.6f);
            dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), col, th * 0.6f);
            dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), col, th * 0.6f);
            break;
        case Icon::Gear:
            dl->AddCircle(c, r * 0.55f, col, 16, th * 1.4f);
            for (int i = 0; i < 8; ++i) {
                const float ang = float(i) * kPi / 4.f;
                dl->AddLine(ImVec2(c.x + std::cos(ang) * r * 0.6f, c.y + std::sin(ang) * r * 0.6f),
                            ImVec2(c.x + std::cos(ang) * r * 0.95f, c.y + std::sin(ang) * r * 0.95f), col, th * 1.3f);
            }
            break;
    }
}

}  // namespace

// Takes the first listed font file that exists and loads, and falls back to ImGui's built-in font,
// so the text code can use font_ without testing it. Bold comes first in the list and is therefore
// preferred.
UiRenderer::UiRenderer() {
    ImGuiIO& io = ImGui::GetIO();
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        if (std::filesystem::exists(path)) {
            // Latin-1 and the dashes, quotes and ellipsis of texts such as the captions' "—".
            static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
            // ImGui keeps the pointer to the glyph ranges until the atlas is built instead of
            // copying them, which is why the array is static.
            font_ = io.Fonts->AddFontFromFileTTF(path, kFontPixels, nullptr, kRanges);
            if (font_) break;
        }
    }
    if (!font_) font_ = io.Fonts->AddFontDefault();
}

// The cases are tried in order and the first that applies ends the method: invisible, empty fill,
// radial fill, icon, disc, then rectangle. A radial fill therefore ignores the icon and the
// sprite, while a linear fill only shrinks the rectangle that the later cases draw in.
void UiRenderer::drawImage(ImDrawList* dl, const Image& image, glm::vec2 min, glm::vec2 max, float scale) {
    ImVec2 a(min.x, min.y), b(max.x, max.y);
    const ImU32 col = color(image.color);
    if (image.color.a <= 0.f) return;
    const float fill = image.filled ? std::clamp(image.fillAmount, 0.f, 1.f) : 1.f;
    if (fill <= 0.f) return;
    if (image.filled && image.fillMethod == Image::FillMethod::Radial) {
        const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
        // The sector starts at twelve o'clock and grows clockwise. The arc's segments follow the
        // fill, 24 for a half, with at least 8 so that a thin slice still has a smooth edge.
        const float start = -kPi / 2.f;
        dl->PathLineTo(c);
        dl->PathArcTo(c, r, start, start + fill * 2.f * kPi, std::max(8, int(48 * fill)));
        dl->PathFillConvex(col);
        return;
    }
    // Moves one edge inward and leaves the opposite one in place. A bar 200 pixels wide at fill
    // 0.25 becomes 50 wide, kept at the left for origin 0 and at the right for any other. An icon
    // is not clipped by this but drawn smaller, to fit what is left.
    if (fill < 1.f) {
        if (image.fillMethod == Image::FillMethod::Vertical) {
            const float h = (b.y - a.y) * fill;
            if (image.fillOrigin == 0) a.y = b.y - h;  // from the bottom edge
            else b.y = a.y + h;
        } else {
            const float w = (b.x - a.x) * fill;
            if (image.fillOrigin == 0) b.x = a.x + w;
            else a.x = b.x - w;
        }
    }
    if (image.icon != Icon::None) {
        drawIcon(dl, image.icon, a, b, col);
        return;
    }
    if (image.sprite == "disc") {
        // A round picture (the stick's base and knob): the disc its rectangle holds.
        const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        const float r = std::min(b.x - a.x, b.y - a.y) * 0.5f;
        dl->AddCircleFilled(centre, r, col, 48);
        dl->AddCircle(centre, r, IM_COL32(0, 0, 0, 60), 48, std::max(1.f, 1.5f * scale));
        return;
    }
    // The corner radius is capped at 0.3 of the shorter side so that thin bars do not turn into
    // pills: 100 by 20 pixels at scale 1 gives 6, not 10.
    const float rounding = image.sprite.empty() ? 0.f : std::min(10.f * scale, std::min(b.x - a.x, b.y - a.y) * 0.3f);
    dl->AddRectFilled(a, b, col, rounding);
    if (!image.sprite.empty() && image.color.a > 0.5f)  // a named sprite gets a soft edge, a plain rectangle none
        dl->AddRect(a, b, IM_COL32(0, 0, 0, 60), rounding, 0, std::max(1.f, 1.5f * scale));
}

void UiRenderer::drawSlider(ImDrawList* dl, const Slider& slider, glm::vec2 min, glm::vec2 max) {
    // The track's left part filled up to the knob; the knob a disc as tall as the track, ringed
    // dark so it shows on a light fill too.
    const float h = max.y - min.y, r = h * 0.5f;
    // The knob's centre travels the width less one knob, so the knob stays inside the track at
    // both ends. On a track 200 wide and 20 high it runs from 10 to 190, and a fraction of 0.5
    // puts it at 100.
    const float x = min.x + r + (max.x - min.x - h) * slider.fraction();
    const float cy = (min.y + max.y) * 0.5f, inset = h * 0.3f;
    if (x > min.x)
        dl->AddRectFilled(ImVec2(min.x, min.y + inset), ImVec2(x, max.y - inset), color(slider.fillColor), r);
    dl->AddCircleFilled(ImVec2(x, cy), r, color(slider.knobColor), 32);
    dl->AddCircle(ImVec2(x, cy), r, IM_COL32(0, 0, 0, 150), 32, std::max(1.f, h * 0.06f));
}

// Draws an object and then its children, so children lie over their parent and come later in
// elements_, which is what makes hitAt prefer them. The early returns drop the whole subtree, from
// the picture and from the pointer list alike.
void UiRenderer::drawTree(ImDrawList* dl, SceneObject& obj, const Canvas& canvas, glm::vec2 window,
                          const UiOverlay& overlay, std::span<const UiPointer> pointers) {
    if (!obj.activeInHierarchy()) return;
    // drawOverlays has already painted this object's Image across the window; drawing it here
    // again would put it over the canvases.
    if (std::find(overlay.fullscreen.begin(), overlay.fullscreen.end(), &obj) != overlay.fullscreen.end()) return;
    if (std::find(overlay.hidden.begin(), overlay.hidden.end(), &obj) != overlay.hidden.end()) return;
    const CanvasLayout layout(canvas.referenceResolution, window);
    if (const auto* rect = obj.getComponent<RectTransform>()) {
        const glm::vec2 size = rect->sizeDelta * glm::vec2(obj.lossyScale());
        const CanvasRect r = layout.toWindow(rect->worldMin(), size);
        const glm::vec2 min = r.min, max = r.min + r.size;
        const auto* image = obj.getComponent<Image>();
        const auto* button = obj.getComponent<Button>();
        // Lit under the mouse, or under a finger that holds it.
        const bool over = std::any_of(pointers.begin(), pointers.end(), [&](const UiPointer& p) {
            return (!p.finger() || p.down) && p.position.x >= min.x && p.position.y >= min.y && p.position.x <= max.x &&
                   p.position.y <= max.y;
        });
        const float turn = screenTurn(obj);
        // Remembers where this element's vertices begin, so that the turn below moves only its
        // picture and slider. The button frame and the text are added after the turn and stay
        // upright.
        const int firstVertex = dl->VtxBuffer.Size;
        if (image && image->enabled()) {
            drawImage(dl, *image, min, max, layout.scale());
        } else if (const auto* sprite = obj.getComponent<SpriteRenderer>(); sprite && sprite->enabled()) {
            // A SpriteRenderer is drawn only when there is no enabled Image. Its fields are copied
            // into a temporary Image so that both go through drawImage.
            Image picture;
            picture.sprite = sprite->sprite;
            picture.icon = sprite->icon;
            picture.color = sprite->color;
            drawImage(dl, picture, min, max, layout.scale());
        }
        if (const auto* slider = obj.getComponent<Slider>(); slider && slider->enabled())
            drawSlider(dl, *slider, min, max);
        if (std::abs(turn) > 1e-4f)
            turnVertices(dl, firstVertex, ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f), turn);
        if (button && button->enabled()) {
            const bool live = button->canPress();
            const float rounding = std::min(8.f * layout.scale(), std::min(r.size.x, r.size.y) * 0.3f);
            const bool round = image && roundIcon(image->icon);
            const ImVec2 a(min.x, min.y), b(max.x, max.y), c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
            const float radius = std::min(r.size.x, r.size.y) * 0.5f;
            auto fill = [&](ImU32 col) {
                if (round) dl->AddCircleFilled(c, radius, col, 48);
                else dl->AddRectFilled(a, b, col, rounding);
            };
            // A button with no Image component gets a dark backing of its own. One with an Image,
            // even a disabled one, gets only the tint and the edge.
            if (!image) fill(IM_COL32(30, 40, 50, 170));
            if (live && over) fill(IM_COL32(255, 255, 255, 40));
            // A button that cannot be pressed is dimmed and never lit, whatever is over it.
            if (!live) fill(IM_COL32(0, 0, 0, 90));
            const ImU32 edge = IM_COL32(255, 255, 255, live && over ? 200 : 90);
            const float thick = std::max(1.f, 2.f * layout.scale());
            if (round) dl->AddCircle(c, radius, edge, 48, thick);
            else dl->AddRect(a, b, edge, rounding, 0, thick);
        }
        // Whether the button can be pressed does not matter here: a dimmed one still takes the
        // pointer and shields what lies beneath it. A fully transparent image lets pointers
        // through unless it carries an enabled button, and text or a lone sprite never takes them.
        if ((image && image->enabled() && image->color.a > 0.f) || (button && button->enabled())) {
            elements_.push_back({&obj, &canvas, min, max});
        }
        if (const auto* text = obj.getComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            const float px = std::max(1.f, text->fontSize * layout.scale());
            const ImU32 col = color(text->color);
            // Wrap to the rectangle's width, then align each line.
            std::vector<std::pair<const char*, const char*>> lines;
            const char* s = text->text.c_str();
            const char* end = s + text->text.size();
            const float wrap = std::max(r.size.x, px);
            // The wrap function wants a scale relative to the font's own size, not pixels:
            // 20-pixel text from a 40-pixel font gives 0.5.
            const float k = px / font_->FontSize;
            while (s < end) {
                const char* nl = std::find(s, end, '\n');
                const char* cut = font_->CalcWordWrapPositionA(k, s, nl, wrap);
                // Guarantees progress when not even one character fits, since the loop would
                // otherwise never end. At a newline nl equals s, so cut stays at s and a blank
                // line is stored; the newline itself is stepped over below.
                if (cut <= s) cut = std::min(nl, s + 1);
                lines.emplace_back(s, cut);
                s = cut;
                while (s < end && *s == ' ') ++s;
                // Steps over the one newline that ended this line. Spaces were skipped first, so a
                // line wrapped just before trailing spaces and a newline does not leave an extra
                // blank line.
                if (s < end && *s == '\n' && s == nl) ++s;
            }
            const float lineH = px * 1.15f;
            // Centres the block of lines vertically. Two lines of 20-pixel text take 46 pixels and
            // start 27 below the top of a rectangle 100 high; a block taller than its rectangle
            // sticks out equally above and below.
            float y = min.y + (r.size.y - lineH * float(lines.size())) * 0.5f;
            for (const auto& [ls, le] : lines) {
                const float w = font_->CalcTextSizeA(px, FLT_MAX, 0.f, ls, le).x;
                float x = min.x;
                if (text->alignment == 1) x = min.x + (r.size.x - w) * 0.5f;
                else if (text->alignment == 2) x = max.x - w;
                // The shadow, offset by a twentieth of the text size and fading with the text's
                // alpha, must come before the text so as to lie under it.
                dl->AddText(font_, px, ImVec2(x + px * 0.05f, y + px * 0.05f),
                            IM_COL32(0, 0, 0, int(110 * text->color.a)), ls, le);
                dl->AddText(font_, px, ImVec2(x, y), col, ls, le);
                y += lineH;
            }
        }
    }
    // Outside the RectTransform test on purpose: an object without one draws nothing itself but
    // still passes the walk on to its children.
    for (SceneObject* child : obj.children()) drawTree(dl, *child, canvas, window, overlay, pointers);
}

void UiRenderer::drawMarker(ImDrawList* dl, glm::vec2 centre, const UiOverlay& overlay, float scale) {
    if (overlay.marker == UiOverlay::Marker::None || overlay.markerStrength <= 0.f) return;
    const bool kill = overlay.marker == UiOverlay::Marker::Kill;
    const float a = std::clamp(overlay.markerStrength, 0.f, 1.f);
    // A hit: four short white ticks on the diagonals. A kill: longer, thicker and red, with a ring,
    // so that the two differ by shape for a player who cannot tell the red.
    const float inner = (kill ? 9.f : 7.f) * scale,
                outer = (kill ? 22.f : 14.f) * scale * (kill ? 1.f + 0.15f * (1.f - a) : 1.f);
    const float thick = (kill ? 4.f : 2.5f) * scale;
    const ImU32 shadow = IM_COL32(0, 0, 0, int(150 * a));
    const ImU32 col = kill ? IM_COL32(235, 40, 30, int(255 * a)) : IM_COL32(255, 255, 255, int(240 * a));
    const float ring = std::max(2.f, 3.f * scale);
    // All the dark edges are drawn before any of the colour, so that no edge covers a neighbouring
    // tick or the ring.
    for (int pass = 0; pass < 2; ++pass) {
        for (const float dx : {-1.f, 1.f})
            for (const float dy : {-1.f, 1.f}) {
                // The cosine of 45 degrees, which makes inner and outer true distances from the
                // centre along the diagonals.
                const float k = 0.7071f;
                dl->AddLine(ImVec2(centre.x + dx * inner * k, centre.y + dy * inner * k),
                            ImVec2(centre.x + dx * outer * k, centre.y + dy * outer * k), pass == 0 ? shadow : col,
                            pass == 0 ? thick + 2.f : thick);
            }
        // The ring has the ticks' dark edge, so it reads over the sky and over a bright coat alike.
        if (kill)
            dl->AddCircle(ImVec2(centre.x, centre.y), outer * 1.1f, pass == 0 ? shadow : col, 40,
                          pass == 0 ? ring + 2.f : ring);
    }
}

void UiRenderer::drawDamageMarks(ImDrawList* dl, glm::vec2 centre, const UiOverlay& overlay, float scale) {
    // A red arc on a dark edge, with a notch pointing outward at its middle: red reads on sky and
    // grass, the edge on a red evening or a sandy ground.
    const float radius = kDamageMarkRadius * scale, thick = 9.f * scale;
    const float half = glm::radians(24.f);
    const ImVec2 c(centre.x, centre.y);
    for (const UiOverlay::DamageMark& m : overlay.damage) {
        const float a = std::clamp(m.strength, 0.f, 1.f);
        // A bearing that is not finite would put NaN vertices into the draw list, so such a mark
        // is skipped along with the faded ones.
        if (a <= 0.f || !std::isfinite(m.bearing)) continue;
        // Screen angles run clockwise from +x (y grows downward); a bearing runs clockwise from up.
        const float mid = glm::radians(m.bearing) - kPi / 2.f;
        const ImU32 edge = IM_COL32(20, 0, 0, int(170 * a)), red = IM_COL32(235, 35, 25, int(235 * a));
        dl->PathArcTo(c, radius, mid - half, mid + half, 20);
        dl->PathStroke(edge, 0, thick + 4.f * scale);
        // PathStroke empties the path, so the arc has to be laid again for the red stroke over the
        // wider dark one.
        dl->PathArcTo(c, radius, mid - half, mid + half, 20);
        dl->PathStroke(red, 0, thick);
        // out points from the centre through the middle of the arc, and side is out turned by a
        // quarter, along the arc.
        const ImVec2 out(std::cos(mid), std::sin(mid)), side(-out.y, out.x);
        // The notch stands on the arc's outer edge: at scale 1 the base is 82.5 pixels from the
        // centre and the tip 95.5.
        const float base = radius + thick * 0.5f, tip = radius + thick * 0.5f + 13.f * scale, w = 9.f * scale;
        const ImVec2 p0(c.x + out.x * tip, c.y + out.y * tip);
        const ImVec2 p1(c.x + out.x * base + side.x * w, c.y + out.y * base + side.y * w);
        const ImVec2 p2(c.x + out.x * base - side.x * w, c.y + out.y * base - side.y * w);
        dl->AddTriangle(p0, p1, p2, edge, 2.f * scale);
        dl->AddTriangleFilled(p0, p1, p2, red);
    }
}

void UiRenderer::drawMessage(ImDrawList* dl, glm::vec2 w, const UiOverlay& overlay, float scale) {
    if (overlay.message.empty()) return;
    const float a = std::clamp(overlay.messageFade, 0.f, 1.f);
    const float px = std::max(12.f, 24.f * scale);
    // Measured without a wrap width, so the message breaks only at its own newlines and the box
    // grows to fit it.
    const ImVec2 size = font_->CalcTextSizeA(px, FLT_MAX, 0.f, overlay.message.c_str());
    const float pad = 10.f * scale;
    // Low in the middle, clear of the crosshair and of the bottom row of buttons.
    const ImVec2 at(w.x * 0.5f - size.x * 0.5f, w.y * 0.68f - size.y * 0.5f);
    dl->AddRectFilled(ImVec2(at.x - pad, at.y - pad), ImVec2(at.x + size.x + pad, at.y + size.y + pad),
                      IM_COL32(0, 0, 0, int(150 * a)), 8.f * scale);
    dl->AddText(font_, px, at, IM_COL32(255, 255, 255, int(255 * a)), overlay.message.c_str());
}

// The order here is the stacking order: scope or crosshair with its marker, message, full-window
// images, damage marks. The scope replaces the crosshair when both are set.
void UiRenderer::drawOverlays(ImDrawList* dl, World&, glm::vec2 w, const UiOverlay& overlay) {
    const ImVec2 c(w.x * 0.5f, w.y * 0.5f);
    // The smaller of the two ratios keeps marks in proportion on any window shape: 1920 by 1080
    // gives 1.5, and 1920 by 720 stays at 1.
    const float scale = std::min(w.x / 1280.f, w.y / 720.f);
    if (overlay.scope) {
        // The lens radius. The black ring is a stroke w.x thick centred at r + w.x / 2, so its
        // inner edge falls exactly on r; in a 1280 by 720 window it covers from 302.4 to 1582.4
        // pixels, past every corner.
        const float r = std::min(w.x, w.y) * 0.42f;
        const ImU32 black = IM_COL32(0, 0, 0, 255);
        // Black everywhere but the lens: a thick ring plus side bars.
        dl->AddCircle(c, r + w.x * 0.5f, black, 64, w.x);
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(c.x - r, w.y), black);
        dl->AddRectFilled(ImVec2(c.x + r, 0), ImVec2(w.x, w.y), black);
        // The lens darkens towards its rim.
        for (int i = 0; i < 6; ++i)
            dl->AddCircle(c, r * (0.94f + 0.01f * float(i)), IM_COL32(0, 0, 0, 30 + 25 * i), 96, r * 0.012f);
        // Reticle: fine cross, thick posts from the rim, range marks below the centre, a red dot.
        dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), black, 1.5f);
        dl->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), black, 1.5f);
        dl->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x - r * 0.12f, c.y), black, 5.f);
        dl->AddLine(ImVec2(c.x + r * 0.12f, c.y), ImVec2(c.x + r, c.y), black, 5.f);
        dl->AddLine(ImVec2(c.x, c.y + r * 0.12f), ImVec2(c.x, c.y + r), black, 5.f);
        for (int i = 1; i <= 4; ++i) {
            // The marks are 0.045 of the lens radius apart, and every second one is twice as wide
            // so they can be counted at a glance.
            const float y = c.y + r * 0.03f * float(i) * 1.5f, half = r * (i % 2 ? 0.015f : 0.03f);
            dl->AddLine(ImVec2(c.x - half, y), ImVec2(c.x + half, y), black, 1.5f);
        }
        dl->AddCircleFilled(c, std::max(1.5f, 2.f * scale), IM_COL32(230, 30, 20, 255), 12);
        dl->AddCircle(c, r, IM_COL32(20, 20, 20, 255), 96, 6.f);
        drawMarker(dl, {c.x, c.y}, overlay, scale);
    } else if (overlay.crosshair) {
        // The gap and the arm length are plain window pixels and do not grow with the window,
        // unlike the marker around them.
        const float g = 5.f, l = 11.f;
        for (int pass = 0; pass < 2; ++pass) {
            const ImU32 col = pass == 0 ? IM_COL32(0, 0, 0, 140) : IM_COL32(255, 255, 255, 230);
            const float t = pass == 0 ? 4.f : 2.f;
            dl->AddLine(ImVec2(c.x - g - l, c.y), ImVec2(c.x - g, c.y), col, t);
            dl->AddLine(ImVec2(c.x + g, c.y), ImVec2(c.x + g + l, c.y), col, t);
            dl->AddLine(ImVec2(c.x, c.y - g - l), ImVec2(c.x, c.y - g), col, t);
            dl->AddLine(ImVec2(c.x, c.y + g), ImVec2(c.x, c.y + g + l), col, t);
        }
        dl->AddCircleFilled(c, 1.5f, IM_COL32(255, 255, 255, 230));
        drawMarker(dl, {c.x, c.y}, overlay, scale);
    }
    drawMessage(dl, w, overlay, scale);
    for (const SceneObject* o : overlay.fullscreen) {
        if (!o || !o->activeInHierarchy()) continue;
        if (const auto* image = o->getComponent<Image>(); image && image->enabled()) {
            // A faded-out overlay still covers every pixel: a software renderer would blend
            // the whole window for nothing.
            if (image->color.a <= 0.f) continue;
            if (image->icon == Icon::None) {
                // A vignette reads as pain better than a flat sheet: solid edges, lighter middle.
                const ImU32 edge = color(image->color), mid = color(image->color, 0.35f);
                dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w.x, c.y), edge, edge, mid, mid);
                dl->AddRectFilledMultiColor(ImVec2(0, c.y), ImVec2(w.x, w.y), mid, mid, edge, edge);
            } else {
                drawImage(dl, *image, {0.f, 0.f}, w, 1.f);
            }
        }
    }
    // Over the pain overlay, so that it does not dim them.
    drawDamageMarks(dl, {c.x, c.y}, overlay, scale);
}

void UiRenderer::drawSpinner(ImDrawList* dl, glm::vec2 w) {
    const bool large = Platform::busyStyle() == Platform::BusyStyle::Large;
    const float r = large ? 36.f : 18.f;
    const ImVec2 c(w.x * 0.5f, w.y * 0.5f);
    // The arc's start advances by 6 radians per unit of Time::realtime, and the arc covers 234
    // degrees, leaving a gap that makes the turning visible.
    const float t = static_cast<float>(Time::realtime()) * 6.f;
    if (large) dl->AddRectFilled(ImVec2(0, 0), ImVec2(w.x, w.y), IM_COL32(0, 0, 0, 110));
    dl->AddCircle(c, r, IM_COL32(255, 255, 255, 50), 32, r * 0.22f);
    dl->PathArcTo(c, r, t, t + kPi * 1.3f, 24);
    dl->PathStroke(IM_COL32(255, 255, 255, 230), 0, r * 0.22f);
}

// Reads the rectangles recorded by the last walk, edges included, and returns an empty Hit when
// none holds the point.
PointerRouter::Hit UiRenderer::hitAt(glm::vec2 p) const {
    // The last one drawn under the point is on top.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (p.x >= it->min.x && p.y >= it->min.y && p.x <= it->max.x && p.y <= it->max.y)
            return {it->object, it->canvas};
    return {};
}

// The steps depend on each other: the overlays go into the background list before the canvases,
// and the walk must finish before routing, so that pointers are tested against what this frame
// shows. The spinner uses the foreground list to stay above GUI windows too.
void UiRenderer::draw(World& world, glm::vec2 window, const UiOverlay& overlay, std::span<const UiPointer> pointers) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    drawOverlays(dl, world, window, overlay);

    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findObjectsOfType<Canvas>(false))
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    // A stable sort keeps canvases of equal sortOrder in the order they were found, so they do not
    // swap places between frames when that order holds.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    // Emptied before every walk, because the entries hold plain pointers to objects and canvases
    // that may be gone by the next frame.
    elements_.clear();
    for (Canvas* c : canvases) drawTree(dl, c->object(), *c, window, overlay, pointers);

    if (Platform::busyIndicatorShown()) drawSpinner(ImGui::GetForegroundDrawList(), window);
    const bool guiWants = ImGui::GetIO().WantCaptureMouse;
    PointerRouter::Def def;
    def.hitAt = [this](glm::vec2 p) { return hitAt(p); };
    def.toCanvas = [window](const Canvas& canvas, glm::vec2 p) {
        return CanvasLayout(canvas.referenceResolution, window).toCanvas(p);
    };
    // ImGui follows the mouse and the finger the platform mirrors as the mouse; no other finger.
    def.guiHas = [guiWants](const UiPointer& p) { return guiWants && (!p.finger() || p.mirrored); };
    router_.route(world, pointers, def);
    // Stays false when the mouse is not among the pointers, so a value from an earlier frame does
    // not linger.
    pointerOnUi_ = false;
    for (const UiPointer& p : pointers)
        if (!p.finger()) pointerOnUi_ = hitAt(p.position).object != nullptr || router_.onUi(p.id) || guiWants;
}

}  // namespace engine
