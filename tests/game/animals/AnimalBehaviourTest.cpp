// The controller's state machine, the attack damage and the routing of hits.

#include <gtest/gtest.h>

#include <set>

#include "HuntFixture.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/animals/AnimalClasses.h"

using namespace game;
using hunt_test::HuntFixture;

namespace {

using Cow = CowController;
using CowState = CowStt;

// Adds a cow at an exact distance from the player. Tests that check thresholds then set its state
// and call onFrame directly, so one update is judged without a whole world step moving the animal
// first.
class AnimalBehaviour : public HuntFixture {
protected:
    // A cow `d` units from the player along x, with the default distances.
    Cow* cowAt(float d) {
        // With the player at the centre, (10, 0, 10) is about 14.1 units away, outside the chase
        // distance of 10. The frame below therefore leaves the cow patrolling.
        auto* o = spawn("cow", {10, 0, 10});
        auto* c = o->getComponent<Cow>();
        c->chase_Distance = 10.f;
        c->attack_Distance = 1.8f;
        c->chase_After_Attack_Distance = 2.0f;
        frames(1);
        // The move comes after the first frame, so start-up and the first patrol step cannot
        // change the distance the test asked for.
        o->setPosition(player->position() + glm::vec3(d, 0, 0));
        return c;
    }
};

TEST_F(AnimalBehaviour, ThresholdsAreInclusiveAsWritten) {
    struct Case {
        float distance;
        CowState from;
        CowState after;
    };
    // The attack limit of 3.8 is the sum of attack_Distance 1.8 and chase_After_Attack_Distance
    // 2.0. A cow starts attacking at 1.8 but lets go only beyond 3.8, which keeps it from
    // flickering between the two states at the edge.
    const Case cases[] = {
        {10.0f, CowState::PATROL, CowState::CHASE},  // exactly the chase distance starts a chase
        {10.5f, CowState::PATROL, CowState::PATROL},
        {1.8f, CowState::PATROL, CowState::ATTACK},  // patrol, chase and attack in one frame
        {10.0f, CowState::CHASE, CowState::CHASE},   // a chaser at exactly 10 goes on
        {10.5f, CowState::CHASE, CowState::PATROL},
        {3.8f, CowState::ATTACK, CowState::ATTACK},  // attack holds up to 3.8 included
        {3.9f, CowState::ATTACK, CowState::CHASE},
    };
    for (const auto& c : cases) {
        Cow* cow = cowAt(c.distance);
        cow->enemyState = c.from;
        cow->onFrame();
        EXPECT_EQ(cow->enemyState, c.after) << "distance " << c.distance << " from " << static_cast<int>(c.from);
        // The cow is removed, and a frame run to complete that, before the next case places
        // another one near the player.
        world.destroy(&cow->object());
        frames(1);
    }
}

TEST_F(AnimalBehaviour, FirstPatrolFramePicksADestinationAndTheNextWaitsFifteenSeconds) {
    Cow* cow = cowAt(40.f);
    EXPECT_FLOAT_EQ(cow->patrol_Timer, 0.f);  // the first frame picked a destination at once
    // At 60 frames a second, five frames bring the timer to about 14.98, still short of 15. Two
    // more reach about 15.02, so the reset falls within them and the timer reads almost zero. The
    // cow stands 40 units away, so no chase interrupts the patrol.
    cow->patrol_Timer = 14.9f;
    frames(5);
    EXPECT_GT(cow->patrol_Timer, 14.9f);
    frames(2);  // past 15 seconds: a new destination
    EXPECT_LT(cow->patrol_Timer, 0.1f);
}

TEST_F(AnimalBehaviour, FirstAttackFrameWindsUpAndStrikesWhenTheWindUpIsOver) {
    Cow* cow = cowAt(1.0f);
    auto* anim = cow->object().getComponent<engine::Animator>();
    cow->onFrame();
    ASSERT_EQ(cow->enemyState, CowState::ATTACK);
    EXPECT_TRUE(cow->windingUp());
    EXPECT_FALSE(anim->getBool("Attack"));
    // Converts the wind-up from seconds to frames at 60 per second. Adding 0.5 rounds to the
    // nearest frame instead of cutting off: 0.4 s gives 24.5, hence 24.
    const int windUpFrames = int(cow->attackWindUp * 60.f + 0.5f);
    // Stopping two frames early and then running three more brackets the strike, so a rounding
    // error of one frame in the timer does not fail the test.
    frames(windUpFrames - 2);
    EXPECT_TRUE(cow->windingUp());
    EXPECT_FALSE(anim->isInState("attack"));
    frames(3);
    EXPECT_FALSE(cow->windingUp());
    EXPECT_LT(cow->attack_Timer, 0.05f);  // struck: the pace of the next bites starts here
    EXPECT_TRUE(anim->isInState("attack"));
    world.destroy(&cow->object());
    frames(1);

    // A scene that sets no wind-up gets the strike on the first attack frame.
    cow = cowAt(1.0f);
    // The wind-up must be zero before onFrame runs, since that call enters the attack and decides
    // between winding up and striking at once.
    cow->attackWindUp = 0.f;
    cow->onFrame();
    EXPECT_FALSE(cow->windingUp());
    EXPECT_FLOAT_EQ(cow->attack_Timer, 0.f);
    EXPECT_TRUE(cow->object().getComponent<engine::Animator>()->getBool("Attack"));
}

TEST_F(AnimalBehaviour, AttackPointHurtsThePlayerOnlyWhileShown) {
    auto* o = spawn("wolf", {10, 0, 10});
    frames(1);
    auto* point = o->child("AttackPoint");
    auto* damage = point->getComponent<WolfGiveDamagPlayer>();
    damage->damage = 2.0f;
    damage->radius = 1.0f;
    // With the controller and the agent off, nothing moves the wolf or switches its attack point,
    // so only the test decides when the point is shown.
    o->getComponent<WolfController>()->setEnabled(false);
    o->getComponent<engine::NavMeshAgent>()->setEnabled(false);
    // The point sits 0.9 units to the side of the player, inside the radius of 1.0 set above.
    point->setPosition(player->position() + glm::vec3(0.9f, 1.0f, 0));
    character->hitPoints = 100.f;
    frames(3);
    EXPECT_FLOAT_EQ(character->hitPoints, 100.f);  // hidden: nothing
    point->setActive(true);
    frames(3);
    // Damage is applied once per frame and not scaled by time: three frames at 2 points take 100
    // down to 94, with one log line for each.
    EXPECT_FLOAT_EQ(character->hitPoints, 94.f);
    EXPECT_EQ(engine::Log::count("Player Detected"), 3u);
    damage->layermask = {};
    frames(3);
    EXPECT_FLOAT_EQ(character->hitPoints, 94.f);  // an empty mask finds nothing
}

TEST_F(AnimalBehaviour, TurnOffAttackPointWithThePointHiddenLeavesTheOverlay) {
    auto* overlay = world.createObject("Pain");
    character->painOverlay = overlay;
    auto* o = spawn("lion", {10, 0, 10});
    frames(1);
    auto* c = o->getComponent<LionController>();
    c->TurnOnAttackPoint();
    EXPECT_TRUE(o->child("AttackPoint")->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    c->TurnOffAttackPoint();
    EXPECT_FALSE(o->child("AttackPoint")->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    // Showing the overlay again by hand tells the two paths apart. TurnOffAttackPoint hides the
    // overlay only when the point itself was visible, so a second call must not remove an overlay
    // that something else has put up.
    overlay->setActive(true);
    c->TurnOffAttackPoint();
    EXPECT_TRUE(overlay->activeSelf());
}

TEST_F(AnimalBehaviour, WithoutAPlayerTheBoundOperationsDoNothingAndSayItOnce) {
    // The player pointer must not be used after the next frame, when the object is gone.
    world.destroy(player);  // no object tagged "Player" when the animal comes
    frames(1);
    auto* o = spawn("bear", {10, 0, 10});
    frames(1);
    auto* c = o->getComponent<BearController>();
    // The operations are looked up by name in the type's registry, so a renamed or unregistered
    // one fails here as a null op.
    const auto* type = c->type();
    ASSERT_NE(type, nullptr);
    for (int round = 0; round < 3; ++round)
        for (const char* name :
             {"Patrolll", "Chasee", "Attack", "SetNewRandomDestination", "TurnOnAttackPoint", "TurnOffAttackPoint"}) {
            // The rounds go through PATROL, CHASE and ATTACK, so each of the six operations runs
            // in each state. That makes 18 calls, followed by 30 ordinary frames, and still only
            // one warning is allowed.
            c->enemyState = round == 0 ? BearStt::PATROL : round == 1 ? BearStt::CHASE : BearStt::ATTACK;
            const auto* op = type->op(name);
            ASSERT_NE(op, nullptr) << name;
            op->call(*c, {});
        }
    frames(30);
    const std::string line = "warning: " + o->path() + ": no object tagged \"Player\" to hunt; the animal stands still";
    EXPECT_EQ(engine::Log::count(line), 1u);
    EXPECT_EQ(c->enemyState, BearStt::ATTACK);  // no player, no change of state
}

TEST_F(AnimalBehaviour, WeaponHitsAndBlastsReachTheAnimalThatWasHit) {
    // Out of chase distance of the player at the centre, so both patrol.
    auto* older = spawn("elephant2", {20, 0, 20});
    // Spawned second, so this one is the class's newest. A hit routed through the class instead of
    // the collider would land here.
    auto* newer = spawn("elephant2", {-20, 0, 20});
    frames(1);
    auto* oldHealth = older->getComponent<ElephantHealth2>();
    auto* newHealth = newer->getComponent<ElephantHealth2>();
    const float full = oldHealth->health;
    // The raycast below tests collider positions, so the transforms must reach the physics first.
    engine::Physics::syncTransforms();
    // The ray starts 8 units in front of the older elephant, 1.2 up, and runs along z for 20
    // units, so it has length to spare.
    const auto hit = engine::Physics::raycast(older->position() + glm::vec3(0, 1.2f, -8), {0, 0, 1}, 20.f);
    ASSERT_TRUE(hit);
    ASSERT_EQ(&hit->collider->object(), older);
    routeWeaponHit(*hit);
    EXPECT_FLOAT_EQ(oldHealth->health, full - 25.f);  // the animal that was hit, not the class's newest
    EXPECT_FLOAT_EQ(newHealth->health, full);
    EXPECT_EQ(engine::Log::count("Health Decreasing"), 1u);
    // Its own controller comes after the player; the newer one keeps patrolling.
    EXPECT_FLOAT_EQ(older->getComponent<ElephantController2>()->chase_Distance, 50.f);
    EXPECT_LT(newer->getComponent<ElephantController2>()->chase_Distance, 50.f);
    // The blast's 60 adds to the 25 already taken, hence 85. The same blast after the layer change
    // must leave the total there.
    routeBlast(*hit->collider, 60.f);
    EXPECT_FLOAT_EQ(oldHealth->health, full - 85.f);  // a blast hurts the animal it caught
    older->setLayer(0);
    routeBlast(*hit->collider, 60.f);
    EXPECT_FLOAT_EQ(oldHealth->health, full - 85.f);  // off the animal layer: no damage
}

TEST_F(AnimalBehaviour, KillingOneOfAPackStopsOnlyItsOwnController) {
    auto* first = spawn("wolf", {10, 0, 10});
    auto* second = spawn("wolf", {-10, 0, 10});
    frames(1);
    // The damage is far above the wolf's health, so one call kills it. The second wolf shows that
    // death disables the controller on the same object, not on the class.
    first->getComponent<WolfHealth>()->ApplyDamage(1000.f);
    EXPECT_FALSE(first->getComponent<WolfController>()->enabled());
    EXPECT_TRUE(second->getComponent<WolfController>()->enabled());
}

TEST_F(AnimalBehaviour, ATaggedColliderWithoutHealthFallsBackToTheClassInstance) {
    auto* wolf = spawn("wolf", {-10, 0, 10});
    auto* decoy = world.createUnborn("Decoy");
    // The tag names the class but the object carries no health component, so routing by collider
    // finds nothing to hurt. The 25 points then go to the living wolf, 20 units away.
    decoy->setTag("Wolf");
    decoy->addComponent<engine::BoxCollider>()->size = {1, 2, 1};
    world.enter(decoy);
    place(decoy, {10, 0, 10});
    frames(1);
    const float full = wolf->getComponent<WolfHealth>()->health;
    engine::Physics::syncTransforms();
    const auto hit = engine::Physics::raycast(decoy->position() + glm::vec3(0, 0.5f, -8), {0, 0, 1}, 20.f);
    ASSERT_TRUE(hit);
    ASSERT_EQ(&hit->collider->object(), decoy);
    routeWeaponHit(*hit);
    EXPECT_FLOAT_EQ(wolf->getComponent<WolfHealth>()->health, full - 25.f);
}

TEST_F(AnimalBehaviour, HitWhilePatrollingChasesFromFiftyUnits) {
    auto* o = spawn("stag", {10, 0, 10});
    frames(1);
    auto* c = o->getComponent<StagController>();
    o->getComponent<StagHealth>()->ApplyDamage(10.f);
    EXPECT_FLOAT_EQ(c->chase_Distance, 50.f);
    // The first hit came while patrolling and widened the distance to 50. With the state forced to
    // CHASE and the distance put back to 10, a second hit must leave it alone.
    c->enemyState = StagStt::CHASE;
    c->chase_Distance = 10.f;
    o->getComponent<StagHealth>()->ApplyDamage(10.f);
    EXPECT_FLOAT_EQ(c->chase_Distance, 10.f);
}

}  // namespace

namespace {

TEST_F(AnimalBehaviour, TheBotHuntsCountedAnimalsAndRespawningOnesOnlyWhenClose) {
    // Distances from the centre are about 28.3 for the wolf, 33.9 for the far lion and 11.3 for
    // the near one. The wolf is taken although it is far, because the closeness rule applies only
    // to respawning animals while a counted one lives.
    auto* counted = spawn("wolf", {-20, 0, 20});
    auto* farLion = spawn("lion_random", {24, 0, 24});
    auto* nearLion = spawn("lion_random", {8, 0, 8});
    frames(1);
    std::vector<engine::SceneObject*> targets;
    collectLivingAnimals(targets);
    EXPECT_EQ(targets, (std::vector<engine::SceneObject*>{counted, nearLion}));
    counted->getComponent<WolfHealth>()->ApplyDamage(1000.f);
    targets.clear();
    collectLivingAnimals(targets);
    // Compared as sets, because here only membership matters and not the order in which the lions
    // are found.
    EXPECT_EQ(std::set<engine::SceneObject*>(targets.begin(), targets.end()),
              (std::set<engine::SceneObject*>{farLion, nearLion}))
        << "with nothing counted left, every respawning animal";
}

}  // namespace
