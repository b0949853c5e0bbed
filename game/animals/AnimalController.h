#pragma once
// Behaviour of one animal: wanders between random points of the navigation mesh, chases the player
// within its chase distance and attacks at intervals within its attack distance. One template for
// all 24 controller classes; they differ only in their names.

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "game/animals/AnimalState.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

namespace game {

template <Species S, int N>
class AnimalController : public engine::Component {
public:
    using State = typename AnimalStateOf<S, N>::State;
    static constexpr Species species = S;
    static constexpr int number = N;

    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::NavMeshAgent> navAgent;
    State enemyState = State::PATROL;
    float walkSpeed = 0.5f;        // units per second
    float runSpeed = 4.0f;         // units per second
    float chase_Distance = 10.0f;  // units
    float current_Chase_Distance = 0.f;
    float attack_Distance = 1.8f;
    float chase_After_Attack_Distance = 2.0f;
    float patrol_Radius_Minimum = 20.0f;
    float patrol_Radius_max = 60.0f;
    float patrol_for_this_time = 15.0f;  // seconds
    float patrol_Timer = 0.f;
    float wait_before_attack = 3.0f;  // seconds
    float attack_Timer = 0.f;
    engine::Handle<engine::SceneObject> Target;
    engine::Handle<engine::SceneObject> AttackPoint;
    // The most recently created controller of this class.
    static constexpr engine::SessionInstance<AnimalController> instance{};

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    void Patrolll();
    void Chasee();
    void Attack();
    void SetNewRandomDestination();
    void TurnOnAttackPoint();   // attack-clip event
    void TurnOffAttackPoint();  // attack-clip event

private:
    // The player to hunt, or null (logged once) when no object tagged "Player" was found.
    engine::SceneObject* target();
    float distanceTo(const engine::SceneObject& t) const;
    bool warnedNoTarget_ = false;
};

}  // namespace game
