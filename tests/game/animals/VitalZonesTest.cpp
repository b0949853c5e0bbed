// Shot placement: every species' head, heart and lungs are zones of their own that sit inside the
// parts drawn for them, a round through one multiplies its damage, and a vital kill pays its bonus.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "HuntFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ModelRenderer.h"
#include "fpskit/HitZone.h"
#include "fpskit/WeaponShot.h"
#include "game/animals/AnimalClasses.h"
#include "game/animals/VitalZones.h"
#include "game/progress/HuntRecords.h"
#include "game/progress/LevelOutcome.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ShotReport.h"

using namespace game;
using hunt_test::HuntFixture;

namespace {

using VitalZonesTest = HuntFixture;

// The bounds of a model part's mesh, model space.
std::pair<glm::vec3, glm::vec3> bounds(const engine::Model& m, engine::PartRole role) {
    // The box starts inside out, so the first vertex replaces both corners. A role that no part
    // carries comes back with lo above hi, and no point can lie between them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& p : m.parts)
        if (p.role == role)
            for (const auto& v : p.mesh.vertices) lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    return {lo, hi};
}

TEST_F(VitalZonesTest, EverySpeciesHasItsVitalsInsideTheDrawnParts) {
    for (const char* templ : {"bear", "boar", "cow", "elephant", "lion", "rhino", "stag", "wolf"}) {
        SCOPED_TRACE(templ);
        auto* o = spawn(templ, {30, 0, 30});
        frames(1);
        const auto* renderer = o->getComponent<engine::ModelRenderer>();
        const auto* model = engine::ModelLibrary::find(renderer->model);
        ASSERT_NE(model, nullptr);
        const auto zones = o->getComponent<VitalZones>()->zones();
        ASSERT_EQ(zones.size(), 3u);
        std::vector<std::string> names;
        for (size_t i = 0; i < zones.size(); ++i) {
            // Zones and the model's vitals are paired by index, so the zones have to be made in
            // the order the model lists its vitals. The names gathered here pin that order after
            // the loop.
            const auto& vital = model->vitals[i];
            auto* zone = zones[i]->getComponent<fpskit::HitZone>();
            ASSERT_NE(zone, nullptr);
            names.push_back(zone->zone);
            EXPECT_EQ(zones[i]->tag(), "Untagged") << "animals are counted by their tags";
            EXPECT_EQ(zones[i]->layer(), o->layer());
            // The sphere's middle lies within the part it is drawn in, and it is smaller than the part.
            const auto [lo, hi] = bounds(*model, vital.part);
            // The zone's offset is in the animal's scaled units. Dividing by the renderer's scale
            // brings it back to model space, where bounds() measures.
            const glm::vec3 at = zones[i]->transform().localPosition / renderer->scale;
            EXPECT_TRUE(glm::all(glm::greaterThan(at, lo)) && glm::all(glm::lessThan(at, hi))) << zone->zone;
            const float radius = zones[i]->getComponent<engine::SphereCollider>()->radius;
            EXPECT_GT(radius, 0.f);
            // The diameter is held against the diagonal of the part's box, scaled like the drawn
            // model.
            EXPECT_LT(radius * 2.f, glm::length(hi - lo) * renderer->scale.x);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"head", "heart", "lungs"}));
        // The next species spawns on this same spot, so the old one is destroyed and a frame run
        // first.
        world.destroy(o);
        frames(1);
    }
}

// A round fired from the animal's left side, level with `localTarget` (model space, metres).
fpskit::WeaponShot broadside(engine::SceneObject& animal, glm::vec3 localTarget, float distance) {
    // Colliders must be brought up to date with the objects before the ray is cast. The wall
    // below, for one, is moved without a frame in between.
    engine::Physics::syncTransforms();
    const glm::vec3 target = animal.position() + animal.rotation() * localTarget;
    // Local -X is the animal's left. The round starts that far out and flies back along +X, so it
    // crosses the body from side to side.
    const glm::vec3 side = animal.rotation() * glm::vec3(-1.f, 0.f, 0.f);
    return fpskit::traceShot(target + side * distance, -side, 200.f, nullptr);
}

TEST_F(VitalZonesTest, ARoundThroughAZoneMultipliesTheDamageAndElsewhereIsTheBodyHit) {
    auto* stag = spawn("stag", {20, 0, 20});
    frames(1);
    auto* health = stag->getComponent<StagHealth>();
    const auto* model = engine::ModelLibrary::find(stag->getComponent<engine::ModelRenderer>()->model);
    // Looks a vital up by kind, not by index. A model without it would give the model's origin.
    const auto vitalAt = [&](engine::Vital v) {
        for (const auto& m : model->vitals)
            if (m.vital == v) return m.centre;
        return glm::vec3(0.f);
    };
    // Lung height, but 35 % of the model's length towards -Z from the origin, where the crossing
    // ray meets the body and no zone.
    const auto rump = glm::vec3(0.f, vitalAt(engine::Vital::Lungs).y, -model->size.z * 0.35f);
    struct Case {
        const char* what;
        glm::vec3 at;
        const char* zone;  // "" for the body
        // The body hit of 25 is the base: the head takes 25 x 2.5 = 62.5, heart and lungs 25 x 2 =
        // 50.
        float damage;
    } cases[] = {
        {"head", vitalAt(engine::Vital::Head), "head", 62.5f},
        {"heart", vitalAt(engine::Vital::Heart), "heart", 50.f},
        {"lungs", vitalAt(engine::Vital::Lungs), "lungs", 50.f},
        {"rump", rump, "", 25.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for every case, so that damage does not add up and the stag outlives all four
        // rounds.
        health->health = 1000.f;
        const auto shot = broadside(*stag, c.at, 12.f);
        ASSERT_TRUE(shot.hit);
        EXPECT_EQ(shot.zone ? shot.zone->zone : "", c.zone);
        // Tracing finds what the round meets; the health changes when the shot is routed.
        routeWeaponShot(shot);
        EXPECT_FLOAT_EQ(health->health, 1000.f - c.damage);
    }
    // Something solid in the way stops the round before it reaches the zone.
    auto* wall = world.createUnborn("Wall");
    wall->addComponent<engine::BoxCollider>()->size = {0.2f, 5.f, 5.f};
    // The wall is created unborn so that its collider has its size before it enters the world.
    world.enter(wall);
    // Three metres out on the left, between the stag and the round that starts twelve metres away
    // on that side.
    wall->setPosition(stag->position() + stag->rotation() * glm::vec3(-3.f, 0.f, 0.f));
    const auto blocked = broadside(*stag, vitalAt(engine::Vital::Head), 12.f);
    ASSERT_TRUE(blocked.hit);
    EXPECT_EQ(&blocked.hit->collider->object(), wall);
    EXPECT_EQ(blocked.zone, nullptr);
}

TEST_F(VitalZonesTest, AVitalKillPaysItsBonusApartAndKeepsTheShotAndTheRecord) {
    auto* wolf = spawn("wolf", {20, 0, 20});
    frames(1);
    auto* health = wolf->getComponent<WolfHealth>();
    const auto* model = engine::ModelLibrary::find(wolf->getComponent<engine::ModelRenderer>()->model);
    health->health = 10.f;
    // Fired straight up from 30 above the wolf, so it meets nothing. Routing it still counts a
    // shot, which is why the record below holds two shots and one hit.
    const auto miss = fpskit::traceShot(wolf->position() + glm::vec3(0, 30, 0), {0, 1, 0}, 50.f, nullptr);
    routeWeaponShot(miss);
    const auto shot = broadside(*wolf, model->vitals[0].centre, 20.f);
    ASSERT_TRUE(shot.zone);
    routeWeaponShot(shot);
    ASSERT_TRUE(health->isDead);
    // The last reward leaves the bonus out, while the stored score holds both: a reward of 140
    // would make a score of 190.
    const int reward = score->lastReward();
    EXPECT_GE(reward, 100);
    EXPECT_LE(reward, 199);
    EXPECT_EQ(engine::Prefs::getInt(keys::Score), reward + 50);
    EXPECT_EQ(LevelOutcome::vitalKills(), 1);
    ASSERT_TRUE(ShotReports::lastVitalKill());
    const ShotReport& kill = *ShotReports::lastVitalKill();
    EXPECT_EQ(kill.zone, ShotZone::Head);
    // The round is aimed at the middle of the head zone from 20 away and meets the sphere's
    // surface one radius earlier.
    EXPECT_NEAR(kill.distance, 20.f - model->vitals[0].radius, 0.05f);
    EXPECT_EQ(kill.origin, shot.origin);
    EXPECT_EQ(kill.direction, shot.direction);
    EXPECT_EQ(kill.frame, shot.frame);
    const HuntRecord r = HuntRecord::read();
    EXPECT_EQ(r.kills[7], 1);  // Wolf
    EXPECT_EQ(r.totalKills(), 1);
    EXPECT_EQ(r.vitalKills, 1);
    EXPECT_EQ(r.shots, 2);
    EXPECT_EQ(r.hits, 1);
    EXPECT_FLOAT_EQ(r.longestShot, kill.distance);

    // A blast kill is a body kill: no bonus, no vital kill.
    auto* boar = spawn("boar", {-20, 0, 20});
    frames(1);
    // Taken before the blast, so that the rise in score can be compared with the reward alone.
    const int before = engine::Prefs::getInt(keys::Score);
    boar->getComponent<EnemyHealth>()->health = 10.f;
    engine::Physics::syncTransforms();
    // The blast is given the animal's own box, not a zone, and its 60 is well above the 10 health
    // left.
    routeBlast(*boar->getComponent<engine::BoxCollider>(), 60.f);
    EXPECT_EQ(engine::Prefs::getInt(keys::Score), before + score->lastReward());
    EXPECT_EQ(HuntRecord::read().vitalKills, 1);
    EXPECT_EQ(HuntRecord::read().kills[1], 1);  // Boar
}

TEST_F(VitalZonesTest, ABonusBelowZeroIsRefusedAndSaid) {
    score->vitalBonus = -5;
    EXPECT_EQ(score->PayVitalBonus(), 0);
    EXPECT_EQ(engine::Prefs::getInt(keys::Score), 0);
    EXPECT_EQ(engine::Log::count("warning: Hud: ScoreScript.vitalBonus is -5, below 0; no bonus paid"), 1u);
    score->vitalBonus = 75;
    // 2147483600 + 75 would pass the largest int by 28. The score stops at that limit, yet the
    // call still returns the full 75.
    engine::Prefs::setInt(keys::Score, 2147483600);
    EXPECT_EQ(score->PayVitalBonus(), 75);
    EXPECT_EQ(engine::Prefs::getInt(keys::Score), 2147483647);  // stops at the limit
}

}  // namespace
