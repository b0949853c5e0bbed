/*
 * Walks the scene trees and writes a line for a text whose colour stands too close to what lies
 * under it. lowContrast first builds a Judge, which gathers the components that recolour images or
 * make texts. For a text in the scene, the Judge collects the layers under the middle of its box,
 * judge blends them into one background and keeps the lowest ratio in a Verdict, and report
 * compares that with the ratio needed. Texts made at run time come last, judged from the colours
 * their makers give.
 */
#include "engine/ui/TextContrast.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBounds.h"
#include "engine/ui/ContrastHints.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// What the renderer lays down under a button's label (UiRenderer): a plain fill when the button
// has no picture of its own, and a dark veil over one that cannot be pressed.
constexpr glm::vec4 kBareButton{30.f / 255.f, 40.f / 255.f, 50.f / 255.f, 170.f / 255.f};
constexpr glm::vec4 kDisabledVeil{0.f, 0.f, 0.f, 90.f / 255.f};
constexpr glm::vec4 kCoinGold{230.f / 255.f, 180.f / 255.f, 40.f / 255.f, 1.f};

// Less than this left see-through and the layers count as covering what lies beneath.
constexpr float kSeeThrough = 0.002f;

struct Layer {
    glm::vec4 color;
    std::vector<ColourState> states;  // other colours a component may give it at run time
};

// Turns one sRGB channel into linear light, the form luminance is summed from: 0.5 becomes about
// 0.214. The clamp keeps pow away from negative bases.
float channel(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Rounds each channel to the nearest byte, so (1, 0.5, 0) prints as #FF8000.
std::string hex(glm::vec3 c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

// Edges count as inside; an object without a canvas box covers nothing.
bool covers(const SceneObject& o, glm::vec2 point) {
    CanvasBox b;
    if (!CanvasBounds::box(o, b)) return false;
    return point.x >= b.min.x && point.y >= b.min.y && point.x <= b.min.x + b.size.x && point.y <= b.min.y + b.size.y;
}

// A picture that fills its rectangle (or its disc); the line-drawn icons (a lock, a tick) do not
// lie under a text as a background.
std::optional<glm::vec4> backgroundOf(Icon icon, glm::vec4 color) {
    if (color.a <= 0.f) return std::nullopt;
    switch (icon) {
        case Icon::None:
        case Icon::Circle: return color;
        // A coin has a fixed colour: the image's own colour matters only through the zero alpha
        // test above.
        case Icon::Coin: return kCoinGold;
        default: return std::nullopt;
    }
}

// Holds plain pointers to components and objects, so the scene must stay unchanged for as long as
// a Judge is in use.
class Judge {
public:
    explicit Judge(const std::vector<SceneObject*>& roots) {
        std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
            for (const auto& c : o.components()) {
                // The two casts are independent: a component that implements both interfaces lands
                // in both lists.
                if (const auto* s = dynamic_cast<const ColourStates*>(c.get())) states_.push_back(s);
                if (const auto* m = dynamic_cast<const MadeTexts*>(c.get())) made_.push_back({&o, m});
            }
            for (SceneObject* child : o.children()) collect(*child);
        };
        for (SceneObject* r : roots)
            if (r) collect(*r);
    }

    // The components that make texts of their own, with their objects.
    const std::vector<std::pair<const SceneObject*, const MadeTexts*>>& makers() const { return made_; }

    // Top layer first.
    std::vector<Layer> behind(const SceneObject& textObject, glm::vec2 point) const {
        std::vector<Layer> layers;
        // Pushes the layers of one object, topmost first: the veil, then the plain fill or the
        // picture. A sprite is looked at only when the object has no enabled image.
        auto own = [&](const SceneObject& o) {
            if (!covers(o, point)) return;
            const auto* image = o.getComponent<Image>();
            if (const auto* button = o.getComponent<Button>(); button && button->enabled()) {
                if (!button->interactable) layers.push_back({kDisabledVeil, {}});
                if (!image) layers.push_back({kBareButton, {}});
            }
            if (image && image->enabled()) {
                if (auto c = backgroundOf(image->icon, image->color)) {
                    Layer l{*c, {}};
                    // Every collected component is asked about this image, because the one that
                    // recolours it may sit on another object. A coin is left out since its colour
                    // does not follow the image.
                    if (image->icon != Icon::Coin)
                        for (const ColourStates* s : states_) s->coloursOf(*image, l.states);
                    layers.push_back(std::move(l));
                }
            } else if (const auto* sprite = o.getComponent<SpriteRenderer>(); sprite && sprite->enabled()) {
                if (auto c = backgroundOf(sprite->icon, sprite->color)) layers.push_back({*c, {}});
            }
        };
        // An earlier sibling and what it holds, shown in the file, the last drawn on top.
        std::function<void(const SceneObject&)> drawnBefore = [&](const SceneObject& o) {
            if (!o.activeSelf()) return;
            const auto& children = o.children();
            // Children are drawn over their parent, so going top first means last child first and
            // the object itself last: a panel holding A then B gives B, A, panel.
            for (auto it = children.rbegin(); it != children.rend(); ++it) drawnBefore(**it);
            own(o);
        };
        // Climbs from the text towards the canvas: the object, its earlier siblings from the
        // nearest back, then the parent. The canvas object's own layers still count, but nothing
        // beyond it does.
        for (const SceneObject* o = &textObject; o; o = o->parent()) {
            own(*o);
            if (opaque(layers) || o->getComponent<Canvas>()) break;
            if (const SceneObject* parent = o->parent()) {
                const auto& siblings = parent->children();
                // Siblings after this object are drawn over it and so are never part of its
                // background.
                auto at = std::find(siblings.begin(), siblings.end(), o);
                while (at != siblings.begin()) drawnBefore(**--at);
                if (opaque(layers)) break;
            }
        }
        return layers;
    }

private:
    // Multiplies what each layer lets through: two layers of alpha 0.9 leave 0.01 and do not cover
    // yet, a third leaves 0.001 and does.
    static bool opaque(const std::vector<Layer>& layers) {
        float through = 1.f;
        for (const Layer& l : layers) through *= 1.f - std::clamp(l.color.a, 0.f, 1.f);
        return through < kSeeThrough;
    }

    std::vector<const ColourStates*> states_;
    std::vector<std::pair<const SceneObject*, const MadeTexts*>> made_;
};

// Starts at 21, the highest ratio there is, so that a lower one found by judge replaces it.
struct Verdict {
    float ratio = 21.f;
    glm::vec3 text{1.f}, back{0.f};
    std::string when;
};

// The text's colour against the layers (top first) laid over black and over white when they leave
// something see-through; the worst pair is kept.
void judge(const std::vector<glm::vec4>& colours, glm::vec4 text, const std::string& when, Verdict& worst) {
    float through = 1.f;
    for (const glm::vec4& c : colours) through *= 1.f - std::clamp(c.a, 0.f, 1.f);
    const std::vector<glm::vec3> bases = through < kSeeThrough ? std::vector<glm::vec3>{glm::vec3(0.f)}
                                                               : std::vector<glm::vec3>{glm::vec3(0.f), glm::vec3(1.f)};
    for (const glm::vec3& base : bases) {
        glm::vec3 back = base;
        // The layers are listed top first but must be blended from the bottom up. The bare
        // button's red, 30/255 at alpha 170/255, comes out near 0.08 over black and 0.41 over
        // white.
        for (auto it = colours.rbegin(); it != colours.rend(); ++it) {
            const float a = std::clamp(it->a, 0.f, 1.f);
            back = glm::vec3(*it) * a + back * (1.f - a);
        }
        const float ta = std::clamp(text.a, 0.f, 1.f);
        // A see-through text is judged in the colour it ends up showing: white at half alpha on
        // black counts as mid grey, about 5.3:1 instead of 21:1.
        const glm::vec3 fore = glm::vec3(text) * ta + back * (1.f - ta);
        const float r = TextContrast::ratio(fore, back);
        // Strictly lower, so a tie keeps the earlier verdict and its note of when it happens.
        if (r < worst.ratio) worst = {r, fore, back, when};
    }
}

}  // namespace

float TextContrast::luminance(glm::vec3 c) {
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, and the added
// 0.05 also keeps the divisor above zero.
float TextContrast::ratio(glm::vec3 a, glm::vec3 b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float TextContrast::needed(const Text& text) { return needed(text.fontSize); }

// The limit itself counts as large: 24 pixels needs 3:1, 16 pixels needs 4.5:1.
float TextContrast::needed(float fontSize) { return fontSize >= kLargeBoldPixels ? kLarge : kNormal; }

std::vector<std::string> TextContrast::lowContrast(const std::vector<SceneObject*>& roots) {
    const Judge judgeOf(roots);
    std::vector<std::string> problems;
    auto report = [&](const std::string& what, const Verdict& worst, float need) {
        // The small margin keeps float rounding from failing a colour that sits exactly on the
        // limit.
        if (worst.ratio + 1e-4f >= need) return;
        problems.push_back(
            fmt::format("{}: the text {} on {}{} has a contrast of {:.2f}:1, below the {:g}:1 that AA asks of {} text",
                        what, hex(worst.text), hex(worst.back), worst.when.empty() ? "" : " (" + worst.when + ")",
                        worst.ratio, need, need == kLarge ? "large" : "normal"));
    };
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        CanvasBox box;
        const auto* text = o.getComponent<Text>();
        if (text && text->enabled() && text->color.a > 0.f && CanvasBounds::canvasOf(o) && CanvasBounds::box(o, box)) {
            // Only the middle of the box is sampled, so a picture under just one end of the text
            // does not enter the verdict.
            const std::vector<Layer> layers = judgeOf.behind(o, box.centre());
            if (!layers.empty()) {
                std::vector<glm::vec4> colours;
                for (const Layer& l : layers) colours.push_back(l.color);
                Verdict worst;
                judge(colours, text->color, "", worst);
                // Each colour a component may give one layer, the others as the file has them.
                for (size_t i = 0; i < layers.size(); ++i)
                    for (const ColourState& s : layers[i].states) {
                        // One layer changes at a time; combinations of states are not tried. Two
                        // layers with 2 and 3 states give 5 variants besides the plain one.
                        std::vector<glm::vec4> varied = colours;
                        varied[i] = s.color;
                        judge(varied, text->color, s.when, worst);
                    }
                report(o.path(), worst, needed(*text));
            }
        }
        // Children are visited even when this object has no text or its text was skipped.
        for (const SceneObject* child : o.children()) visit(*child);
    };
    for (const SceneObject* r : roots)
        if (r) visit(*r);
    // A made text brings its own single background, so neither a canvas nor the layers of the
    // scene are consulted; judge still tries black and white under a see-through one.
    for (const auto& [owner, maker] : judgeOf.makers()) {
        std::vector<MadeText> texts;
        maker->textsMade(texts);
        for (const MadeText& t : texts) {
            Verdict worst;
            judge({t.behind}, t.color, "", worst);
            report(owner->path() + ": " + t.name, worst, needed(t.fontSize));
        }
    }
    return problems;
}

}  // namespace engine
