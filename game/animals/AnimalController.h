#pragma once
// Behaviour of one animal: wanders between random points of the navigation mesh, chases the player
// within its chase distance and attacks at intervals within its attack distance. The first bite of
// each attack comes after a wind-up (the species' call, a crouch, its radar mark red) that a player
// can answer by backing off or shooting. One template for all 24 controller classes; they differ
// only in their names.

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "game/animals/AnimalState.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine
namespace services {
class MinimapMarker;
}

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
    // Seconds between the start of an attack's wind-up and its first strike; the bite lands as
    // the strike clip reaches its attack point. 0 strikes at once.
    float attackWindUp = 0.8f;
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
    // Attack-clip event: the species' call as the animal strikes, unless its wind-up just called.
    void AttackCall();

    // Crouched before the first bite of an attack; the player is warned.
    bool windingUp() const { return windingUp_; }
    // Winding up or attacking: its radar mark shows red.
    bool threatening() const { return windingUp_ || enemyState == State::ATTACK; }

    void onDisable() override;

private:
    // The player to hunt, or null (logged once) when no object tagged "Player" was found.
    engine::SceneObject* target();
    float distanceTo(const engine::SceneObject& t) const;
    void beginWindUp();
    void endWindUp();
    void strike(engine::SceneObject& t);
    void playCall();
    bool warnedNoTarget_ = false;
    engine::Handle<engine::AudioSource> voice_;
    engine::Handle<services::MinimapMarker> marker_;
    bool windingUp_ = false;
    float windUpTimer_ = 0.f;        // seconds into the wind-up
    bool struckThisAttack_ = false;  // the attack's first strike has come
    bool calledForStrike_ = false;   // the wind-up played the call the next strike would play
    // Its call as it sets off after the player, so that they hear (or read) it coming; at most
    // every few seconds, as it may turn back and forth at the edge of its chase distance.
    void callOut();
    double lastCallAt_ = -1e9;  // game seconds
};

}  // namespace game
