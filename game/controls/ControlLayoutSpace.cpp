#include "game/controls/ControlLayoutSpace.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controls/ControlPlacement.h"

namespace game {
namespace {

struct Box {
    glm::vec2 min, max;
    bool overlaps(const Box& o, float gap) const {
        return min.x < o.max.x + gap && o.min.x < max.x + gap && min.y < o.max.y + gap && o.min.y < max.y + gap;
    }
};

std::optional<Box> boxOf(const engine::SceneObject& o) {
    const auto* rect = o.getComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const glm::vec2 min = rect->worldMin();
    return Box{min, min + rect->sizeDelta * glm::vec2(o.lossyScale())};
}

// What shows of a kept-clear tree: its pictures and its texts with words. The controls of play
// (their appliers) follow the layout being made, so they are not in the way of it; what is
// switched off (a kill message, the caption lines until an animal calls) comes and goes over the
// play; a panel as big as the canvas is a backdrop, not something to keep clear of.
void collect(const engine::SceneObject& o, glm::vec2 canvas, std::vector<Box>& out) {
    if (o.getComponent<ControlPlacement>() || !o.activeSelf()) return;
    const auto* text = o.getComponent<engine::Text>();
    const bool shows = o.getComponent<engine::Image>() || (text && !text->text.empty());
    if (auto box = boxOf(o); box && shows) {
        const glm::vec2 size = box->max - box->min;
        if (size.x * size.y < 0.5f * canvas.x * canvas.y) out.push_back(*box);
    }
    for (const engine::SceneObject* child : o.children()) collect(*child, canvas, out);
}

}  // namespace

const ControlLayoutSpace* ControlLayoutSpace::above(const engine::SceneObject& o) {
    for (const engine::SceneObject* p = o.parent(); p; p = p->parent())
        if (const auto* space = p->getComponent<ControlLayoutSpace>()) return space;
    return nullptr;
}

std::optional<glm::vec2> ControlLayoutSpace::freePlace(const engine::SceneObject& button, glm::vec2 wanted,
                                                       glm::vec2 canvasSize) const {
    const auto* rect = button.getComponent<engine::RectTransform>();
    if (!rect) return wanted;
    const glm::vec2 size = rect->sizeDelta * glm::vec2(button.lossyScale());
    const glm::vec2 lo = rect->pivot * size, hi = canvasSize - (glm::vec2(1.f) - rect->pivot) * size;

    std::vector<Box> taken;
    for (const engine::SceneObject* other : object().children()) {
        if (other == &button || !other->getComponent<ControlPlacement>()) continue;
        if (auto box = boxOf(*other)) taken.push_back(*box);
    }
    for (const auto& h : keepClear)
        if (const auto* o = h.get()) collect(*o, canvasSize, taken);

    auto freeAt = [&](glm::vec2 p) {
        if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) return false;
        const Box mine{p - rect->pivot * size, p - rect->pivot * size + size};
        for (const Box& b : taken)
            if (mine.overlaps(b, gap)) return false;
        return true;
    };
    if (freeAt(wanted)) return wanted;
    // Rings of growing radius round the wanted place: the first free point is the nearest (to
    // the ring's step), so the button slides just off what it was dropped on.
    constexpr float kStep = 8.f;
    const float reach = std::hypot(canvasSize.x, canvasSize.y);
    for (float r = kStep; r <= reach; r += kStep) {
        const int points = std::max(8, static_cast<int>(2.f * 3.14159265f * r / kStep));
        std::optional<glm::vec2> best;
        float bestX = 0.f;
        for (int i = 0; i < points; ++i) {
            const float a = 2.f * 3.14159265f * static_cast<float>(i) / static_cast<float>(points);
            const glm::vec2 p = wanted + r * glm::vec2(std::cos(a), std::sin(a));
            // Of the free points at one distance, the one nearest in x first: a stable choice.
            if (freeAt(p) && (!best || std::abs(p.x - wanted.x) < bestX)) {
                best = p;
                bestX = std::abs(p.x - wanted.x);
            }
        }
        if (best) return glm::round(*best);
    }
    return std::nullopt;
}

namespace {
const engine::Registration<ControlLayoutSpace> reg("ControlLayoutSpace", [](auto& t) {
    t.field("keepClear", &ControlLayoutSpace::keepClear).field("gap", &ControlLayoutSpace::gap);
});
}  // namespace

}  // namespace game
