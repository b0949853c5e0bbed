#pragma once
// Hit points of one animal: takes damage from weapons and grenades, brings a patrolling animal
// after the player, and on death turns the animal into a falling body that pays the kill reward.
// One template for all 24 health classes.

#include "engine/core/SessionInstance.h"
#include "game/animals/AnimalFamily.h"
#include "game/animals/LivingAnimal.h"

namespace engine {
class Animator;
class BoxCollider;
class NavMeshAgent;
class Rigidbody;
}  // namespace engine

namespace game {

template <Species S, int N>
class AnimalController;

template <Species S, int N>
class AnimalHealth : public LivingAnimal {
public:
    static constexpr Species species = S;
    static constexpr int number = N;

    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::NavMeshAgent> navAgent;
    float health = 100.0f;
    bool isDead = false;
    static constexpr engine::SessionInstance<AnimalHealth> instance{};  // most recently started
    engine::Handle<engine::BoxCollider> boxColl;
    engine::Handle<engine::Rigidbody> rb;
    bool IsRandomEnemy = false;  // a respawning animal of the species' spawn manager

    void onStart() override;
    void ApplyDamage(float damage);
    void Die();
    bool dead() const override { return isDead; }
    bool counted() const override { return !onRespawnPath(); }

private:
    AnimalController<S, N>* controller();
    engine::Routine StopAnim();
    engine::Routine GenerateEnemy();
    bool onRespawnPath() const { return respawns(S, N) && IsRandomEnemy; }
    // Which missing instances this class has said so about, once per session.
    struct Warned {
        bool controller = false;
        bool score = false;
        bool left = false;
    };
};

}  // namespace game
