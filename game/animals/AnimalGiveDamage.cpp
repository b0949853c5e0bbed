#include "game/animals/AnimalGiveDamage.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "fpskit/PlayerCharacter.h"

namespace game {

template <Species S, int N>
void AnimalGiveDamage<S, N>::onFrame() {
    if (engine::Physics::overlapSphere(object().position(), radius, layermask, found_) == 0) return;
    engine::Log::debug("Player Detected");
    if (auto* player = fpskit::PlayerCharacter::current.get()) player->hitPoints -= damage;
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
