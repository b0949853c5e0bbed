#include "app/RedrawGate.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

#include <glm/mat4x4.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/DecorativeMotion.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/data/Camera.h"
#include "engine/render/data/Light.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBounds.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "fpskit/PlayerCharacter.h"
#include "services/ads/AdNetworkController.h"

namespace app {

namespace {

// FNV-1a over raw bytes.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void add(const T& v) {
        // Hashes the bytes in memory, so T must hold its value directly and have no padding, or
        // equal values could give different digests.
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        // The length goes first so that neighbouring strings cannot blur: "ab" then "c" differs
        // from "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
};

// A shown, all but opaque plain panel over the whole of its canvas (a shop's backdrop): the world
// behind shows only as a shade, and only at its rounded corners.
bool coversCanvas(const engine::SceneObject& o) {
    const auto* image = o.getComponent<engine::Image>();
    if (!image || !image->enabled() || !image->sprite.empty() || image->color.a < RedrawGate::kHidingAlpha ||
        (image->filled && image->fillAmount < 1.f))
        return false;
    const engine::Canvas* canvas = engine::CanvasBounds::canvasOf(o);
    engine::CanvasBox box;
    if (!canvas || !engine::CanvasBounds::box(o, box)) return false;
    const glm::vec2 end = box.min + box.size;
    return box.min.x <= 0.f && box.min.y <= 0.f && end.x >= canvas->referenceResolution.x &&
           end.y >= canvas->referenceResolution.y;
}

}  // namespace

uint64_t RedrawGate::signature(const engine::World& world, glm::ivec2 windowSize, Motion& motion) {
    Digest d;
    d.add(windowSize);
    motion = Motion::Still;
    const auto* player = fpskit::PlayerCharacter::current.get();
    if (engine::Platform::busyIndicatorShown() || (player && player->isActiveAndEnabled())) motion = Motion::Live;
    // What moves only as decoration, and whether a panel hides the world behind the UI.
    std::unordered_set<const engine::SceneObject*> decorative;
    bool worldHidden = false;
    world.forEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (const auto* m = dynamic_cast<const engine::DecorativeMotion*>(c.get()))
                if (const engine::SceneObject* moved = m->decorativelyMoved(); moved && moved->activeInHierarchy())
                    decorative.insert(moved);
        if (!worldHidden) worldHidden = coversCanvas(o);
    });
    auto decorated = [&](const engine::SceneObject* o) {
        for (; o; o = o->parent())
            if (decorative.count(o)) return true;
        return false;
    };
    bool ambient = false, decorating = false, decoratingWorld = false;

    world.forEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        bool drawn = false;
        if (const auto* c = o.getComponent<engine::Camera>(); c && c->enabled()) {
            d.add(c->fieldOfView);
            drawn = true;
        }
        if (const auto* m = o.getComponent<engine::ModelRenderer>(); m && m->enabled()) {
            d.add(m->model);
            d.add(m->color);
            d.add(m->scale);
            // An animal breathes on its own; one driven by an animator walks, runs and falls.
            if (const auto* model = engine::ModelLibrary::find(m->model); model && model->animal) {
                if (o.getComponent<engine::Animator>()) motion = Motion::Live;
                else ambient = true;
            }
            drawn = true;
        }
        if (const auto* l = o.getComponent<engine::Light>(); l && l->enabled()) {
            d.add(l->color);
            d.add(l->intensity);
            d.add(l->ambient);
            for (const glm::vec3& c : {l->zenith, l->horizon, l->haze, l->sunColor, l->skyLight}) d.add(c);
            d.add(l->glow);
            drawn = true;
        }
        // A decorative motion's place, size and turn are left out: only its own rate draws them.
        const bool moving = !decorative.empty() && decorated(&o);
        engine::CanvasBox box;
        if (engine::CanvasBounds::box(o, box)) {
            if (moving) decorating = true;
            else {
                d.add(box.min);
                d.add(box.size);
            }
            if (const auto* i = o.getComponent<engine::Image>(); i && i->enabled()) {
                d.add(i->sprite);
                d.add(static_cast<int>(i->icon));
                d.add(i->color);
                d.add(i->filled);
                d.add(i->fillAmount);
            }
            if (const auto* sp = o.getComponent<engine::SpriteRenderer>(); sp && sp->enabled()) {
                d.add(sp->sprite);
                d.add(static_cast<int>(sp->icon));
                d.add(sp->color);
            }
            if (const auto* t = o.getComponent<engine::Text>(); t && t->enabled()) {
                d.add(t->text);
                d.add(t->color);
                d.add(t->fontSize);
            }
            if (const auto* b = o.getComponent<engine::Button>()) d.add(b->enabled() && b->canPress());
            drawn = true;
        }
        if (drawn) {
            // Which object it is, so that showing or hiding one changes the digest.
            d.add(&o);
            if (!moving) d.add(o.worldMatrix());
            else if (!engine::CanvasBounds::canvasOf(o)) decoratingWorld = true;
        }
    });
    // Breathing animals and a turning display behind a panel that hides the world show nothing.
    if (!worldHidden && (ambient || decoratingWorld)) decorating = true;
    if (decorating) motion = std::max(motion, Motion::Ambient);
    if (const auto* ads = services::AdNetworkController::current()) {
        for (const services::PlacedAd& p : ads->placed()) {
            d.add(p.kind);
            d.add(p.anchor);
            d.add(p.size);
        }
        if (const auto& ad = ads->showing()) {
            d.add(ad->kind);
            d.add(ad->closable);
            d.add(ad->rewardEarned);
            // A rewarded advert's countdown and its bar move every frame until the reward is earned.
            const bool rewarded = ad->kind == services::AdKind::Rewarded ||
                                  ad->kind == services::AdKind::RewardedInterstitial;
            if (rewarded && !ad->rewardEarned) motion = Motion::Live;
        }
    }
    return d.h;
}

bool RedrawGate::shouldDraw(const engine::World& world, glm::ivec2 windowSize, bool input) {
    Motion motion = Motion::Still;
    const uint64_t now = signature(world, windowSize, motion);
    const int limit = motion == Motion::Live ? 0 : motion == Motion::Ambient ? kAmbientEvery - 1 : kMaxSkipped;
    const bool draw = !drawn_ || input || now != last_ || skipped_ >= limit;
    last_ = now;
    drawn_ = true;
    skipped_ = draw ? 0 : skipped_ + 1;
    ++frames_;
    if (draw) ++drawnFrames_;
    return draw;
}

}  // namespace app
