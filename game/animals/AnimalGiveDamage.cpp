#include "game/animals/AnimalGiveDamage.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "fpskit/PlayerCharacter.h"
#include "game/animals/ReferenceFrame.h"
#include "game/progress/GameManager.h"

namespace game {

template <Species S, int N>
void AnimalGiveDamage<S, N>::onFrame() {
    const float dt = engine::Time::delta();
    if (dt <= 0.f) return;
    // Won or lost, the level is over even if a settings panel set time going again.
    if (auto* gm = GameManager::instance.get(); gm && (gm->isCompleted || gm->isOver)) return;
    auto* player = fpskit::PlayerCharacter::current.get();
    if (player && !player->alive()) return;
    if (engine::Physics::overlapSphere(object().position(), radius, layermask, found_) == 0) return;
    engine::Log::debug("Player Detected");
    if (!player) return;
    player->hitPoints -= damage * perReferenceFrame(dt);
    if (damage <= 0.f) return;
    // The HUD points at the animal whose attack point this is.
    engine::SceneObject* attacker = object().parent() ? object().parent() : &object();
    player->damageDirections.note(*attacker, engine::Time::realtime());
}

namespace {

template <Species S, int N>
void registerDamage() {
    using D = AnimalGiveDamage<S, N>;
    static const engine::Registration<D> reg(numbered(namesOf(S).damage, N), [](auto& t) {
        t.field("damage", &D::damage).field("radius", &D::radius).field("layermask", &D::layermask);
    });
}

const bool registered = (forEveryAnimalClass([]<Species S, int N>() { registerDamage<S, N>(); }), true);

}  // namespace

}  // namespace game
