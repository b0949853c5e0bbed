#include "app/RedrawGate.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/data/Camera.h"
#include "engine/render/data/Light.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelRenderer.h"
#include "engine/ui/Button.h"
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
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};

}  // namespace

uint64_t RedrawGate::signature(const engine::World& world, glm::ivec2 windowSize, Motion& motion) {
    Digest d;
    d.add(windowSize);
    motion = Motion::Still;
    const auto* player = fpskit::PlayerCharacter::current.get();
    if (engine::Platform::busyIndicatorShown() || (player && player->isActiveAndEnabled())) motion = Motion::Live;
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
                const bool animated = o.getComponent<engine::Animator>() != nullptr;
                motion = std::max(motion, animated ? Motion::Live : Motion::Ambient);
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
        engine::CanvasBox box;
        if (engine::CanvasBounds::box(o, box)) {
            d.add(box.min);
            d.add(box.size);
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
            d.add(o.worldMatrix());
        }
    });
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
