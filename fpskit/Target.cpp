/*
 * Takes damage for a killable object and runs its death. A hit that is accepted goes to
 * ShotFeedback first; the one that empties hitPoints also stops navigation, triggers the animation
 * and schedules the hiding. Once dead, a target ignores further damage, so none of this repeats.
 */
#include "fpskit/Target.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "fpskit/ShotFeedback.h"

namespace fpskit {

void Target::ApplyDamage(float amount) {
    if (!alive() || amount <= 0.f) return;
    hitPoints -= amount;
    // With 20 points left, 25 damage gives -5: a kill is reported, then the value settles at 0.
    ShotFeedback::confirmHit(hitPoints <= 0.f, engine::Time::realtime());
    if (hitPoints > 0.f) return;
    hitPoints = 0.f;
    engine::Log::info(fmt::format("Target down: {}", object().path()));
    if (auto* agent = object().getComponent("NavMeshAgent")) agent->setEnabled(false);
    if (auto* anim = getComponent<engine::Animator>()) {
        if (const int die = anim->paramIndex("Die"); die >= 0) anim->setTrigger(die);
    }
    if (removeDelay >= 0.f) {
        // A handle, because the object may be gone before the delay ends.
        const engine::Handle<engine::SceneObject> h = &object();
        invoke(removeDelay, [h] {
            if (auto* o = h.get()) o->setActive(false);
        });
    }
}

namespace {
const engine::Registration<Target> reg("Target", [](auto& t) {
    t.field("hitPoints", &Target::hitPoints)
        .field("removeDelay", &Target::removeDelay)
        .op("ApplyDamage", &Target::ApplyDamage);
});
}

}  // namespace fpskit
