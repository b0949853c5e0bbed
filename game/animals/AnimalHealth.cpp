/*
 * Takes hit points off an animal and carries its death through to the end. ApplyDamage is the way
 * in: it alerts the controller of a patrolling animal and, once health is used up, calls Die. Die
 * settles the score and counts first, then hands the body from navigation to physics and starts
 * one of two delayed routines. The components looked up in onStart are tested before each use, so
 * an animal lacking one still dies.
 */
#include "game/animals/AnimalHealth.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "fpskit/ShotFeedback.h"
#include "game/animals/AnimalController.h"
#include "game/animals/SpawnManager.h"
#include "game/progress/EnemyLeft.h"
#include "game/progress/HuntRecords.h"
#include "game/progress/KillReport.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/ScoreScript.h"
#include "services/minimap/MinimapMarker.h"

namespace game {
namespace {

// The hunter's record names the species in the family's order.
constexpr bool sameWord(const char* record, const char* model) {
    // Setting bit 0x20 lowers an ASCII capital, so "Bear" matches "bear"; the model name must
    // already be lower case.
    for (; *record && *model; ++record, ++model)
        if ((*record | 0x20) != *model) return false;
    // Equal only when both words ended together: "Bear" against "bears" stops at 0 and 's' and
    // fails.
    return *record == *model;
}
static_assert(kRecordSpecies.size() == kSpeciesCount);
// Die passes the species to KillReport as a bare index, so reordering one list without the other
// must stop the build.
static_assert([] {
    for (size_t i = 0; i < kSpecies.size(); ++i)
        if (!sameWord(kRecordSpecies[i], kSpecies[i].model)) return false;
    return true;
}());

// A class's current instance may be missing when a scene is set up without it; say so once.
void warnOnce(bool& flag, const std::string& what) {
    if (flag) return;
    flag = true;
    engine::Log::warn(what);
}
}  // namespace

template <Species S, int N>
void AnimalHealth<S, N>::onStart() {
    instance = this;
    anim = object().template getComponent<engine::Animator>();
    navAgent = object().template getComponent<engine::NavMeshAgent>();
    rb = object().template getComponent<engine::Rigidbody>();
    boxColl = object().template getComponent<engine::BoxCollider>();
}

// This animal's own controller; the class's newest only when the object carries none.
template <Species S, int N>
AnimalController<S, N>* AnimalHealth<S, N>::controller() {
    if (auto* own = object().template getComponent<AnimalController<S, N>>()) return own;
    return AnimalController<S, N>::instance.get();
}

template <Species S, int N>
void AnimalHealth<S, N>::ApplyDamage(float damage) {
    // A body can still be hit by shots and blasts; without this each would pay the kill again.
    if (isDead) return;
    health -= damage;
    // The player's crosshair marks the hit, and the kill when this was the last of it.
    fpskit::ShotFeedback::confirmHit(health <= 0.f, engine::Time::realtime());
    // Only the distance is raised here, not the state. An animal already chasing or attacking
    // keeps the distance it has.
    if (auto* controller = this->controller()) {
        if (controller->enemyState == AnimalController<S, N>::State::PATROL) controller->chase_Distance = 50.0f;
    } else {
        warnOnce(
            engine::Session::current().slot<Warned>().controller,
            numbered(namesOf(S).health, N) + ": no live " + numbered(namesOf(S).controller, N) + " to alert; skipped");
    }
    // Exactly zero is death: two hits of 50 on the default 100 are enough.
    if (health <= 0.f) {
        Die();
        isDead = true;
    }
}

template <Species S, int N>
void AnimalHealth<S, N>::Die() {
    if (auto* marker = object().template getComponent<services::MinimapMarker>()) marker->RemoveMarker();
    LevelOutcome::addKill();
    Warned& warned = engine::Session::current().slot<Warned>();
    auto* score = ScoreScript::instance.get();
    if (score) {
        score->NewRandomObject();
    } else {
        warnOnce(warned.score, "animal died with no ScoreScript in the scene; no kill reward paid");
    }
    // The record, the kill shot and its bonus, the HUD's report.
    KillReport::killed(static_cast<size_t>(S), score);
    // A respawning animal is replaced later, so its death must not lower the number left.
    if (!onRespawnPath()) {
        if (auto* left = EnemyLeft::instance.get()) {
            left->myenemiesleft -= 1;
        } else {
            warnOnce(warned.left, "animal died with no EnemyLeft in the scene; the kill is not counted");
        }
    }
    if (auto* agent = navAgent.get()) {
        agent->setVelocity(glm::vec3(0.f));
        agent->setStopped(true);
    }
    // A trigger collider passes through the ground; the body has to be solid before gravity takes
    // it.
    if (auto* box = boxColl.get()) box->setTrigger(false);
    if (auto* body = rb.get()) {
        body->setKinematic(false);
        body->setUseGravity(true);
    }
    // The controller is switched off along with the agent, so it no longer steers a dead animal.
    if (auto* controller = this->controller()) controller->setEnabled(false);
    if (auto* agent = navAgent.get()) agent->setEnabled(false);
    if (auto* a = anim.get()) a->setTrigger("Die");
    if (onRespawnPath()) {
        startRoutine(GenerateEnemy(), "GenerateEnemy");
    } else {
        startRoutine(StopAnim(), "StopAnim");
    }
}

template <Species S, int N>
engine::Routine AnimalHealth<S, N>::StopAnim() {
    co_await engine::wait(stopAnimDelay(S, N));
    // The handle is read again after the wait, as the animator may have gone meanwhile.
    if (auto* a = anim.get()) a->setEnabled(false);
}

template <Species S, int N>
engine::Routine AnimalHealth<S, N>::GenerateEnemy() {
    co_await engine::wait(5.0);
    // For classes that cannot respawn this block is dropped at compile time; Die never starts the
    // routine for them.
    if constexpr (respawns(S, N)) {
        if (auto* manager = SpawnManager<S>::instance.get()) {
            manager->ZombieDied(true);
            manager->SpawnZombies();
        } else {
            engine::Log::warn(object().path() + ": no spawn manager to replace this animal");
        }
    }
    // Last, because it removes the object this routine belongs to; it happens with or without a
    // spawn manager.
    world().destroy(&object());
}

namespace {

template <Species S, int N>
void registerHealth() {
    using H = AnimalHealth<S, N>;
    static const engine::Registration<H> reg(numbered(namesOf(S).health, N), [](auto& t) {
        t.field("anim", &H::anim)
            .field("navAgent", &H::navAgent)
            .field("health", &H::health)
            .field("isDead", &H::isDead)
            .field("boxColl", &H::boxColl)
            .field("rb", &H::rb)
            .op("ApplyDamage", &H::ApplyDamage)
            .op("Die", &H::Die);
        // Elsewhere the flag is not registered and onRespawnPath ignores it.
        if constexpr (respawns(S, N)) t.field("IsRandomEnemy", &H::IsRandomEnemy);
    });
}

// Runs during static initialisation. Naming the members here also instantiates the templates for
// all 24 classes, which hit routing needs, as it sees only their declarations.
const bool registered = (forEveryAnimalClass([]<Species S, int N>() { registerHealth<S, N>(); }), true);

}  // namespace

}  // namespace game
