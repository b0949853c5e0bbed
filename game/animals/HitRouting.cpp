#include "game/animals/HitRouting.h"

#include <array>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "fpskit/BotTargets.h"
#include "fpskit/HitZone.h"
#include "fpskit/KitHooks.h"
#include "fpskit/PlayerCharacter.h"
#include "fpskit/Weapon.h"
#include "fpskit/WeaponShot.h"
#include "game/animals/AnimalHealth.h"
#include "game/progress/GameManager.h"
#include "game/progress/HuntRecords.h"
#include "game/progress/ShotReport.h"

namespace game {
namespace {

constexpr float kRespawningThreat = 25.f;  // metres: a respawning animal this close is hunted

// The fixed order in which tags are compared and blasted objects searched.
constexpr std::array<Species, 8> kTagOrder = {Species::Boar, Species::Lion, Species::Rhino, Species::Elephant,
                                              Species::Cow,  Species::Wolf, Species::Stag,  Species::Bear};
constexpr std::array<Species, 8> kBlastOrder = {Species::Lion, Species::Elephant, Species::Rhino, Species::Cow,
                                                Species::Bear, Species::Wolf,     Species::Boar,  Species::Stag};

// The health component of the animal that was hit: on the hit object or one of its parents.
template <Species S, int N>
AnimalHealth<S, N>* healthOfHit(engine::SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* h = o->getComponent<AnimalHealth<S, N>>()) return h;
    return nullptr;
}

// Whether the hit hurt a living animal.
template <Species S, int N>
bool hitByTag(const std::string& tag, engine::SceneObject& hitObject, float damage) {
    static const std::string classTag = hitTag(S, N);
    if (tag != classTag) return false;
    // The animal that was hit takes the damage, so a herd of one class can be hunted one by one;
    // a tagged collider without a health component of its own falls back to the class's newest.
    auto* h = healthOfHit<S, N>(&hitObject);
    if (!h) h = AnimalHealth<S, N>::instance.get();
    bool hurt = false;
    if (h) {
        hurt = !h->isDead;
        h->ApplyDamage(damage);
    } else {
        engine::Log::debug("hit on \"" + classTag + "\" with no live " + numbered(namesOf(S).health, N));
    }
    if constexpr (S == Species::Elephant) engine::Log::debug("Health Decreasing");
    return hurt;
}

template <Species S>
bool hitSpecies(const std::string& tag, engine::SceneObject& o, float damage) {
    const bool first = hitByTag<S, 1>(tag, o, damage);
    const bool second = hitByTag<S, 2>(tag, o, damage);
    const bool third = hitByTag<S, 3>(tag, o, damage);
    return first || second || third;
}

template <Species S>
void blastSpecies(engine::SceneObject& o, float damage) {
    if (auto* h = o.getComponent<AnimalHealth<S, 1>>()) h->ApplyDamage(damage);
    if (auto* h = o.getComponent<AnimalHealth<S, 2>>()) h->ApplyDamage(damage);
    if (auto* h = o.getComponent<AnimalHealth<S, 3>>()) h->ApplyDamage(damage);
}

template <size_t... I>
bool hitAll(const std::string& tag, engine::SceneObject& o, float damage, std::index_sequence<I...>) {
    bool hurt = false;
    ((hurt = hitSpecies<kTagOrder[I]>(tag, o, damage) || hurt), ...);
    return hurt;
}

template <size_t... I>
void blastAll(engine::SceneObject& o, float damage, std::index_sequence<I...>) {
    (blastSpecies<kBlastOrder[I]>(o, damage), ...);
}

}  // namespace

bool routeWeaponHit(const engine::RaycastHit& hit, float damage) {
    if (!hit.collider) return false;
    // A hit zone is untagged (the game counts animals by their tags) and routes as the body it
    // belongs to, its parent.
    engine::SceneObject* hitObject = &hit.collider->object();
    if (hitObject->getComponent<fpskit::HitZone>() && hitObject->parent()) hitObject = hitObject->parent();
    // Every class compares on its own; the tags are distinct, so at most one matches.
    const std::string tag = hitObject->tag();
    return hitAll(tag, *hitObject, damage, std::make_index_sequence<kTagOrder.size()>{});
}

void routeWeaponShot(const fpskit::WeaponShot& shot) {
    bool hurt = false;
    if (shot.hit && shot.hit->collider) {
        ShotReport report;
        report.origin = shot.origin;
        report.direction = shot.direction;
        report.point = shot.hit->point;
        report.distance = shot.hit->distance;
        report.zone = shot.zone ? shotZoneNamed(shot.zone->zone) : ShotZone::Body;
        if (shot.weapon) report.weapon = shot.weapon->shownName();
        report.frame = shot.frame;
        // A kill while the round is routed is this round's.
        ShotReports::beginShot(report);
        hurt = routeWeaponHit(*shot.hit, kWeaponHitDamage * shot.damageMultiplier());
        ShotReports::endShot();
    }
    HuntRecords::addShot(hurt);
}

void routeBlast(engine::Collider& collider, float damage) {
    engine::SceneObject& o = collider.object();
    if (o.layer() != kAnimalLayer) return;
    blastAll(o, damage, std::make_index_sequence<kBlastOrder.size()>{});
}

void collectLivingAnimals(std::vector<engine::SceneObject*>& out) {
    auto* world = engine::World::active();
    if (!world) return;
    // A spawn manager's animals never run out, so hunting the nearest of them could go on for ever:
    // they are listed when they come close, or when nothing the level counts is left.
    const auto* player = fpskit::PlayerCharacter::current.get();
    std::vector<engine::SceneObject*> respawning;
    const size_t first = out.size();
    // An object with several health classes is listed once, as counted if any of them is.
    std::unordered_map<engine::SceneObject*, bool> seen;
    for (LivingAnimal* h : LivingAnimal::enabled()) {
        engine::SceneObject& o = h->object();
        if (&o.world() != world || h->dead() || o.layer() != kAnimalLayer || !o.activeInHierarchy()) continue;
        auto [at, added] = seen.try_emplace(&o, h->counted());
        if (!added) at->second = at->second || h->counted();
    }
    for (LivingAnimal* h : LivingAnimal::enabled()) {
        engine::SceneObject& o = h->object();
        auto at = seen.find(&o);
        if (at == seen.end()) continue;
        (at->second ? out : respawning).push_back(&o);
        seen.erase(at);
    }
    const bool countedLeft = out.size() > first;
    for (auto* o : respawning)
        if (!countedLeft || !player || glm::distance(o->position(), player->object().position()) <= kRespawningThreat)
            out.push_back(o);
}

void installKitHooks() {
    fpskit::BotTargets::current().collect = [](std::vector<engine::SceneObject*>& out) { collectLivingAnimals(out); };
    auto& hooks = fpskit::KitHooks::current();
    hooks.onWeaponShot = [](const fpskit::WeaponShot& shot) { routeWeaponShot(shot); };
    hooks.onBlast = [](engine::Collider& c, float damage) { routeBlast(c, damage); };
    hooks.onPlayerDeath = [] {
        if (auto* gm = GameManager::instance.get()) gm->GameOver();
    };
}

}  // namespace game
