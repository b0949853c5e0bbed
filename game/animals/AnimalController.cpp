/*
 * Drives one animal through three states: it wanders until the target comes near, runs at it, then
 * stands and bites. Each state's method moves the agent, sets the animation flags and decides on
 * the next state from the distance to the target. A strike here only triggers the animation and
 * turns the animal; the call, the attack object and the player's pain effects belong to separate
 * operations, registered by name at the end. All species and numbered variants share these bodies.
 */
#include "game/animals/AnimalController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "fpskit/PlayerCharacter.h"
#include "game/animals/BodyClearance.h"
#include "services/minimap/MinimapMarker.h"

namespace game {

namespace {
// One velocity look-up per question: every animal asks every frame.
bool moving(const engine::NavMeshAgent* agent) {
    // An animal without an agent counts as standing still, which keeps its walk and run flags off.
    if (!agent) return false;
    const glm::vec3 v = agent->velocity();
    return glm::dot(v, v) > 0.f;
}
}  // namespace

template <Species S, int N>
void AnimalController<S, N>::onCreate() {
    instance = this;
    anim = object().template getComponent<engine::Animator>();
    navAgent = object().template getComponent<engine::NavMeshAgent>();
    voice_ = object().template getComponent<engine::AudioSource>();
    marker_ = object().template getComponent<services::MinimapMarker>();
    Target = world().findWithTag("Player");
}

template <Species S, int N>
void AnimalController<S, N>::onStart() {
    enemyState = State::PATROL;
    // Both timers start at their limits, so the first frame in which time passes picks a
    // destination, and the first attack need not wait.
    patrol_Timer = patrol_for_this_time;
    attack_Timer = wait_before_attack;
    // Remembers the starting chase distance; Chasee puts it back on leaving the chase, undoing any
    // change made to chase_Distance meanwhile.
    current_Chase_Distance = chase_Distance;
    struckThisAttack_ = false;
}

template <Species S, int N>
void AnimalController<S, N>::onDisable() {
    // A dead or switched-off animal threatens nobody.
    endWindUp();
    // Left set, this would swallow the first AttackCall after the animal is enabled again.
    calledForStrike_ = false;
    if (auto* m = marker_.get()) m->alert = false;
}

template <Species S, int N>
engine::SceneObject* AnimalController<S, N>::target() {
    auto* t = Target.get();
    // Nothing to hunt: the scene has no object tagged "Player" (or it is gone). Said once, however
    // often the frame or an animation event asks.
    if (!t && !warnedNoTarget_) {
        engine::Log::warn(object().path() + ": no object tagged \"Player\" to hunt; the animal stands still");
        warnedNoTarget_ = true;
    }
    return t;
}

template <Species S, int N>
float AnimalController<S, N>::distanceTo(const engine::SceneObject& t) const {
    return glm::distance(object().position(), t.position());
}

template <Species S, int N>
void AnimalController<S, N>::onFrame() {
    if (!target()) return;
    // The tests run in turn, not as alternatives: a patrol that spots the target chases in the
    // same frame, and a chase already in reach attacks in it too. The way back, from attack to
    // chase or chase to patrol, takes effect on the next frame.
    if (enemyState == State::PATROL) Patrolll();
    if (enemyState == State::CHASE) Chasee();
    if (enemyState == State::ATTACK) Attack();
    // A state set from outside ends a wind-up as well.
    if (windingUp_ && enemyState != State::ATTACK) {
        endWindUp();
        calledForStrike_ = false;
    }
    if (auto* m = marker_.get()) m->alert = threatening();
    // However close it comes, its body stays out of the player's capsule and the camera. A dead
    // animal's agent is off and its body belongs to physics.
    auto* agent = navAgent.get();
    if (Target && (!agent || agent->isActiveAndEnabled()))
        BodyClearance::keepClear(object(), agent, *Target.get(), attack_Distance);
}

template <Species S, int N>
void AnimalController<S, N>::Patrolll() {
    auto* t = target();
    if (!t) return;
    auto* agent = navAgent.get();
    if (agent) {
        agent->setStopped(false);
        agent->setSpeed(walkSpeed);
    }
    patrol_Timer += engine::Time::delta();
    if (patrol_Timer > patrol_for_this_time) {
        SetNewRandomDestination();
        patrol_Timer = 0.f;
    }
    // Follows real movement, not the state, so an animal still waiting for its path does not walk
    // on the spot.
    if (auto* a = anim.get()) a->setBool("walk", moving(agent));
    // Inclusive here while Chasee gives up only beyond the same distance, so an animal exactly on
    // the boundary keeps chasing.
    if (distanceTo(*t) <= chase_Distance) {
        if (auto* a = anim.get()) a->setBool("walk", false);
        enemyState = State::CHASE;
        callOut();
    }
}

template <Species S, int N>
void AnimalController<S, N>::callOut() {
    constexpr double kCallSeconds = 8.0;
    const double now = engine::Time::time();
    // An animal crossing the chase boundary back and forth must not restart its sound each time:
    // after a call at 10 s, one at 15 s is dropped and one at 18 s is played.
    if (now - lastCallAt_ < kCallSeconds) return;
    lastCallAt_ = now;
    if (auto* voice = object().template getComponent<engine::AudioSource>()) voice->play();
}

template <Species S, int N>
void AnimalController<S, N>::SetNewRandomDestination() {
    const float r = engine::Random::range(patrol_Radius_Minimum, patrol_Radius_max);
    // The random vector may be shorter than 1, so patrol_Radius_Minimum bounds r and not the
    // distance walked: r = 20 with a vector of length 0.3 gives a point 6 away.
    const glm::vec3 point = object().position() + r * engine::Random::insideUnitSphere();
    // The nearest mesh point to it, found by the navigation system when its turn comes (a herd
    // that chooses together is spread over frames).
    if (auto* agent = navAgent.get()) agent->setDestinationNear(point, r);
}

template <Species S, int N>
void AnimalController<S, N>::Chasee() {
    auto* t = target();
    if (!t) return;
    auto* agent = navAgent.get();
    if (agent) {
        agent->setStopped(false);
        agent->setSpeed(runSpeed);
        // Renewed every frame, because the target moves.
        agent->setDestination(t->position());
    }
    auto* a = anim.get();
    if (moving(agent)) {
        engine::Log::debug("chase");
        if (a) a->setBool("run", true);
    } else if (a) {
        a->setBool("run", false);
    }
    const float d = distanceTo(*t);
    if (d <= attack_Distance) {
        if (a) {
            a->setBool("run", false);
            a->setBool("walk", false);
        }
        // attack_Timer carries over from the last attack and advances only in this state: breaking
        // off 1 s into a 2 s wait leaves 1 s to wait on return.
        enemyState = State::ATTACK;
        struckThisAttack_ = false;  // a new attack: its first bite is told first
        chase_Distance = current_Chase_Distance;
    } else if (d > chase_Distance) {
        if (a) a->setBool("run", false);
        enemyState = State::PATROL;
        // Filled up so that the next patrol frame picks a new destination; otherwise the animal
        // would go on to where it last saw the target.
        patrol_Timer = patrol_for_this_time;
        chase_Distance = current_Chase_Distance;
    }
}

template <Species S, int N>
void AnimalController<S, N>::Attack() {
    auto* t = target();
    if (!t) return;
    if (auto* agent = navAgent.get()) {
        // Stopping the agent is paired with clearing its velocity, so that speed from the chase
        // does not carry it on.
        agent->setVelocity(glm::vec3(0.f));
        agent->setStopped(true);
    }
    const float d = distanceTo(*t);
    if (windingUp_) {
        windUpTimer_ += engine::Time::delta();
        // attack_Timer stands still during a wind-up. With a wait of 2 s and a wind-up of 0.5 s,
        // the first bite comes about 0.5 s after the timer runs out, later ones about 2 s apart.
        if (windUpTimer_ >= attackWindUp) {
            endWindUp();
            if (d > attack_Distance) {
                // The player backed out of reach in time: no bite, and the chase goes on.
                calledForStrike_ = false;
                // attack_Timer stays above its limit, so when the animal catches up again a full
                // new wind-up begins at once.
                enemyState = State::CHASE;
                return;
            }
            strike(*t);
        }
    } else {
        attack_Timer += engine::Time::delta();
        if (attack_Timer > wait_before_attack) {
            // Bites keep their pace; only an attack's first one is told first.
            if (!struckThisAttack_ && attackWindUp > 0.f) beginWindUp();
            else strike(*t);
        }
    }
    // The extra distance stops the state from flickering at the edge of reach: with 2 and 1, an
    // attack starts at 2 and is given up only beyond 3.
    if (d > attack_Distance + chase_After_Attack_Distance) {
        endWindUp();
        calledForStrike_ = false;
        enemyState = State::CHASE;
    }
}

template <Species S, int N>
void AnimalController<S, N>::beginWindUp() {
    windingUp_ = true;
    windUpTimer_ = 0.f;
    if (auto* a = anim.get()) a->setBool("windUp", true);
    playCall();
    // Stays set after the wind-up ends in a strike, until that strike's AttackCall uses it up.
    calledForStrike_ = true;
}

// Leaves calledForStrike_ alone: callers that abandon the bite clear it themselves, while the path
// that goes on to strike needs it kept.
template <Species S, int N>
void AnimalController<S, N>::endWindUp() {
    if (!windingUp_) return;
    windingUp_ = false;
    if (auto* a = anim.get()) a->setBool("windUp", false);
}

template <Species S, int N>
void AnimalController<S, N>::strike(engine::SceneObject& t) {
    if (auto* a = anim.get()) a->setTrigger("Attack");
    glm::vec3 dir = t.position() - object().position();
    // Height is dropped so that the animal turns about the vertical and does not tilt towards a
    // higher or lower target.
    dir.y = 0.f;
    // A target straight above or below leaves no direction to look in.
    if (glm::dot(dir, dir) > 0.f) {
        const glm::quat look = engine::lookRotation(dir);
        // Each strike closes a tenth of the remaining angle: 50 degrees off turns by 5 and leaves
        // 45.
        object().setRotation(glm::slerp(object().rotation(), look, 0.1f));
    }
    attack_Timer = 0.f;
    // From now on this attack's bites skip the wind-up, until Chasee starts a new attack.
    struckThisAttack_ = true;
}

template <Species S, int N>
void AnimalController<S, N>::playCall() {
    if (auto* v = voice_.get(); v && v->isActiveAndEnabled() && !v->clip.empty()) v->play();
}

template <Species S, int N>
void AnimalController<S, N>::AttackCall() {
    // Called once already, as the wind-up began; a second call would cut the first short.
    if (calledForStrike_) {
        calledForStrike_ = false;
        return;
    }
    playCall();
}

template <Species S, int N>
void AnimalController<S, N>::TurnOnAttackPoint() {
    if (auto* p = AttackPoint.get()) p->setActive(true);
    if (auto* player = fpskit::PlayerCharacter::current.get()) {
        if (auto* overlay = player->painOverlay.get()) overlay->setActive(true);
        player->playPainSound();
    }
}

template <Species S, int N>
void AnimalController<S, N>::TurnOffAttackPoint() {
    auto* p = AttackPoint.get();
    // Only an animal whose attack object is on may go further; otherwise it could switch off the
    // overlay that another animal's bite had turned on.
    if (!p || !p->activeInHierarchy()) return;
    if (auto* player = fpskit::PlayerCharacter::current.get()) {
        if (auto* overlay = player->painOverlay.get()) overlay->setActive(false);
    }
    p->setActive(false);
}

namespace {

template <Species S, int N>
void registerController() {
    using C = AnimalController<S, N>;
    engine::TypeRegistry::addEnum(stateEnumName(S, N), {"PATROL", "CHASE", "ATTACK"});
    // Each instantiation of this function has its own static, so every species and number gets one
    // registration that lasts until the program ends.
    static const engine::Registration<C> reg(numbered(namesOf(S).controller, N), [](auto& t) {
        t.field("anim", &C::anim)
            .field("navAgent", &C::navAgent)
            .field("enemyState", &C::enemyState)
            .field("walkSpeed", &C::walkSpeed)
            .field("runSpeed", &C::runSpeed)
            .field("chase_Distance", &C::chase_Distance)
            .field("current_Chase_Distance", &C::current_Chase_Distance)
            .field("attack_Distance", &C::attack_Distance)
            .field("chase_After_Attack_Distance", &C::chase_After_Attack_Distance)
            .field("patrol_Radius_Minimum", &C::patrol_Radius_Minimum)
            .field("patrol_Radius_max", &C::patrol_Radius_max)
            .field("patrol_for_this_time", &C::patrol_for_this_time)
            .field("patrol_Timer", &C::patrol_Timer)
            .field("wait_before_attack", &C::wait_before_attack)
            .field("attack_Timer", &C::attack_Timer)
            .field("attackWindUp", &C::attackWindUp)
            .field("Target", &C::Target)
            .field("AttackPoint", &C::AttackPoint)
            .op("Patrolll", &C::Patrolll)
            .op("Chasee", &C::Chasee)
            .op("Attack", &C::Attack)
            .op("SetNewRandomDestination", &C::SetNewRandomDestination)
            .op("TurnOnAttackPoint", &C::TurnOnAttackPoint)
            .op("TurnOffAttackPoint", &C::TurnOffAttackPoint)
            .op("AttackCall", &C::AttackCall);
    });
}

// The comma expression runs the registrations during static initialisation and yields true. It
// also instantiates the templates here, where their bodies are visible.
const bool registered = (forEveryAnimalClass([]<Species S, int N>() { registerController<S, N>(); }), true);

}  // namespace

}  // namespace game
