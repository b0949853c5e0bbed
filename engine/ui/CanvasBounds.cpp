/*
 * Measures UI elements in canvas pixels and answers two questions: which buttons and texts stick
 * out of their canvas, and which buttons can be clicked now. Both walk object trees depth first
 * and take rectangles from the same box helper. The first ignores whether objects are active; the
 * second gathers what blocks the pointer in drawing order, then tests each button's centre against
 * what comes after it.
 */
#include "engine/ui/CanvasBounds.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
constexpr float kTolerance = 0.5f;  // canvas pixels: rounding in hand-written scene files
}

const Canvas* CanvasBounds::canvasOf(const SceneObject& object) {
    // The search starts at the object itself, so a canvas object is its own canvas.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

bool CanvasBounds::box(const SceneObject& object, CanvasBox& out) {
    const auto* rect = object.getComponent<RectTransform>();
    if (!rect) return false;
    out.min = rect->worldMin();
    // Size is scaled the same way as in worldMin, so both corners agree; a 100x40 element at scale
    // 2 covers 200x80.
    out.size = rect->sizeDelta * glm::vec2(object.lossyScale());
    return true;
}

std::vector<std::string> CanvasBounds::outside(const std::vector<SceneObject*>& roots) {
    std::vector<std::string> problems;
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        const bool isButton = o.getComponent<Button>() != nullptr;
        if (isButton || o.getComponent<Text>()) {
            const Canvas* canvas = canvasOf(o);
            CanvasBox b;
            if (canvas && box(o, b)) {
                const glm::vec2 ref = canvas->referenceResolution;
                const glm::vec2 max = b.min + b.size;
                // On a 1280-wide canvas a right edge at 1280.4 passes, while 1281 is reported.
                if (b.min.x < -kTolerance || b.min.y < -kTolerance || max.x > ref.x + kTolerance ||
                    max.y > ref.y + kTolerance) {
                    problems.push_back(fmt::format(
                        "{}: the {} [{:g}, {:g}, {:g}, {:g}] leaves the {:g}x{:g} canvas when its panel is shown",
                        o.path(), isButton ? "button" : "text", b.min.x, b.min.y, b.size.x, b.size.y, ref.x, ref.y));
                }
            }
        }
        for (SceneObject* child : o.children()) visit(*child);
    };
    for (SceneObject* r : roots)
        if (r) visit(*r);
    return problems;
}

}  // namespace engine

namespace engine {

std::vector<ShownButton> CanvasBounds::pressable(const World& world, const std::vector<const SceneObject*>& ignore) {
    struct Element {
        const SceneObject* object;
        const Canvas* canvas;
        CanvasBox box;
        const Button* button;  // null for an image, which only blocks
    };
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findObjectsOfType<Canvas>(false))
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    // A stable sort keeps canvases of equal sortOrder in the order the world returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    // What takes the pointer, in drawing order: visible images and enabled buttons.
    std::vector<Element> elements;
    std::function<void(const SceneObject&, const Canvas&)> visit = [&](const SceneObject& o, const Canvas& canvas) {
        // Returning here drops the whole subtree, so children of an ignored or inactive object
        // neither block nor get listed.
        if (!o.activeInHierarchy() || std::find(ignore.begin(), ignore.end(), &o) != ignore.end()) return;
        CanvasBox b;
        if (box(o, b)) {
            const auto* image = o.getComponent<Image>();
            const auto* button = o.getComponent<Button>();
            const bool liveButton = button && button->enabled();
            // A disabled button with a visible image still blocks, as an image. Text is not
            // collected, so a label never covers its button.
            if (liveButton || (image && image->enabled() && image->color.a > 0.f))
                elements.push_back({&o, &canvas, b, liveButton ? button : nullptr});
        }
        // Children are visited after their parent and thus count as drawn over it.
        for (const SceneObject* child : o.children()) visit(*child, canvas);
    };
    for (const Canvas* c : canvases) visit(c->object(), *c);

    auto inside = [](const CanvasBox& b, glm::vec2 p) {
        return p.x >= b.min.x && p.y >= b.min.y && p.x <= b.min.x + b.size.x && p.y <= b.min.y + b.size.y;
    };
    std::vector<ShownButton> out;
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        // A button that is enabled but not interactable is skipped here, yet it stays in elements
        // and can cover others.
        if (!e.button || !e.button->canPress()) continue;
        const glm::vec2 c = e.box.centre();
        const glm::vec2 ref = e.canvas->referenceResolution;
        if (c.x < 0.f || c.y < 0.f || c.x > ref.x || c.y > ref.y) continue;
        bool covered = false;
        // Only later elements can cover this one, and only its centre counts: a button spanning x
        // 100 to 200 stays listed if a later image at the same height begins at x 160.
        for (size_t j = i + 1; j < elements.size() && !covered; ++j) covered = inside(elements[j].box, c);
        if (!covered) out.push_back({e.button, e.box});
    }
    return out;
}

}  // namespace engine
