/*
 * Builds trigger spheres for the vitals of an animal's model at start and moves them while the
 * animal winds up or attacks. Start finds the model, creates the child objects and puts them at
 * rest; each frame then checks the animator's state and recomputes the pose only when the zones
 * have to move. A flag remembers that they are away from rest, so that they are put back once when
 * the movement ends. Without a model that has vitals, no zones are made and the frame step does
 * nothing.
 */
#include "game/animals/VitalZones.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/mat4x4.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelPose.h"
#include "engine/render/data/ModelRenderer.h"
#include "fpskit/HitZone.h"
#include "game/animals/LivingAnimal.h"

namespace game {

namespace {
// The animator states in which the drawn head and body move far from their rest (assets/anim/animal.json).
bool farFromRest(std::string_view state) { return state == "windup" || state == "attack"; }

const char* objectName(engine::Vital vital) {
    switch (vital) {
        case engine::Vital::Head: return "HeadZone";
        case engine::Vital::Heart: return "HeartZone";
        default: return "LungsZone";
    }
}
}  // namespace

const char* VitalZones::zoneName(engine::Vital vital) {
    switch (vital) {
        case engine::Vital::Head: return "head";
        case engine::Vital::Heart: return "heart";
        default: return "lungs";
    }
}

float VitalZones::multiplierFor(engine::Vital vital) const {
    const char* field = vital == engine::Vital::Head    ? "headMultiplier"
                        : vital == engine::Vital::Heart ? "heartMultiplier"
                                                        : "lungsMultiplier";
    const float m = vital == engine::Vital::Head    ? headMultiplier
                    : vital == engine::Vital::Heart ? heartMultiplier
                                                    : lungsMultiplier;
    // NaN, infinity, 0 and negative values all fail here and become 1, so a bad setting neither
    // cancels nor reverses the damage.
    if (std::isfinite(m) && m > 0.f) return m;
    engine::Log::warn(fmt::format("{}: VitalZones.{} is {}, not a multiplier above 0; the zone counts as the body",
                                  object().path(), field, m));
    return 1.f;
}

void VitalZones::onStart() {
    const auto* renderer = object().getComponent<engine::ModelRenderer>();
    model_ = renderer ? engine::ModelLibrary::find(renderer->model) : nullptr;
    if (!model_ || model_->vitals.empty()) {
        engine::Log::warn(object().path() + ": VitalZones: " +
                          (renderer ? "the model \"" + renderer->model + "\" has no vitals" : "no ModelRenderer") +
                          "; no zones made");
        // Also clears a model that was found but has no vitals, as onFrame takes a null model to
        // mean there is nothing to move.
        model_ = nullptr;
        return;
    }
    modelScale_ = renderer->scale;
    // A sphere has one radius, so the largest axis decides: a scale of (1, -2, 1.5) gives 2, and a
    // vital of radius 0.1 becomes 0.2. The absolute value keeps a mirrored axis from making it
    // negative.
    const float radiusScale = std::max({std::abs(modelScale_.x), std::abs(modelScale_.y), std::abs(modelScale_.z)});
    anim_ = object().getComponent<engine::Animator>();
    for (const auto& vital : model_->vitals) {
        auto* zone = world().createObject(objectName(vital.vital), &object());
        // Untagged, so that counts of the animals by tag stay true; the routing finds the animal
        // as the zone's parent.
        zone->setLayer(object().layer());
        auto* sphere = zone->addComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = vital.radius * radiusScale;
        auto* hit = zone->addComponent<fpskit::HitZone>();
        hit->zone = zoneName(vital.vital);
        hit->multiplier = multiplierFor(vital.vital);
        zones_.push_back({zone, vital});
    }
    // Until this call the new zones have not been given their positions.
    place(nullptr);
}

void VitalZones::place(const engine::ModelPose* pose) {
    for (auto& z : zones_) {
        auto* o = z.object.get();
        if (!o) continue;
        glm::vec3 at = z.vital.centre;
        // The part's transform applies first, then the root's. Both work in the model's own units,
        // so the renderer's scale is applied only afterwards, to the finished point.
        if (pose) at = glm::vec3(pose->root * pose->parts[static_cast<size_t>(z.vital.part)] * glm::vec4(at, 1.f));
        o->transform().localPosition = at * modelScale_;
    }
}

void VitalZones::onFrame() {
    auto* anim = anim_.get();
    if (!model_ || !anim) return;
    const std::string_view state = anim->stateName();
    const bool moving = farFromRest(state);
    // At rest with nothing to undo, the frame ends here. When an attack ends, posed_ is still
    // true, so one more pass puts the zones back to rest and clears it; the frame after that stops
    // here again.
    if (!moving && !posed_) return;
    // A dead animal's zones stay where they last were, even if it died in the middle of an attack.
    if (auto* living = object().getComponent<LivingAnimal>(); living && living->dead()) return;
    if (moving) {
        engine::PoseInput in;
        in.state = state;
        // The pose is computed from the animator's current state and progress, so the zones move
        // in step with the animation.
        in.normalizedTime = anim->normalizedTime();
        in.seconds = static_cast<float>(engine::Time::time());
        const engine::ModelPose pose = engine::ModelPose::compute(*model_, in);
        place(&pose);
    } else {
        place(nullptr);
    }
    posed_ = moving;
}

std::vector<engine::SceneObject*> VitalZones::zones() const {
    std::vector<engine::SceneObject*> out;
    // Zones whose object is gone are left out, so an index here matches the model's vitals only
    // while all of them exist.
    for (const auto& z : zones_)
        if (auto* o = z.object.get()) out.push_back(o);
    return out;
}

namespace {
const engine::Registration<VitalZones> reg("VitalZones", [](auto& t) {
    t.field("headMultiplier", &VitalZones::headMultiplier)
        .field("heartMultiplier", &VitalZones::heartMultiplier)
        .field("lungsMultiplier", &VitalZones::lungsMultiplier);
});
}  // namespace

}  // namespace game
