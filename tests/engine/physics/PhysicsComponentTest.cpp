// Colliders and bodies as components in a world built in code, queried through Physics.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::LayerMask;
using engine::Physics;
using engine::Rigidbody;
using engine::SceneObject;
using engine::SphereCollider;

// Each test builds its objects in a fresh world, steps it at a fixed rate and asks Physics what it
// finds, comparing the answers with positions worked out by hand. A transform written by a test
// reaches the queries by one of three ways: a world step, Physics::syncTransforms, or the first
// query of that layer in a frame. Where a test calls frames or syncTransforms between a write and
// a query is therefore part of what it checks. Default colliders are one unit across, so half a
// unit is the offset behind many of the expected numbers.
const glm::vec3 kDown{0, -1, 0};

class PhysicsComponents : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setEcho(false); }
    // Every step is 1/60 s, so frames(30) is half a second of simulation and frames(180) is three
    // seconds, as long as the time scale is 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // Fields are set before the object enters the world, as a scene load does.
    BoxCollider* box(const char* name, glm::vec3 at, glm::vec3 size, int layer = 0, SceneObject* parent = nullptr) {
        auto* o = world.createUnborn(name, parent);
        o->setLayer(layer);
        o->transform().localPosition = at;
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        // Under an inactive parent the object is left out of the world, yet its collider is still
        // returned to the caller.
        if (!parent || parent->activeInHierarchy()) world.enter(o);
        return c;
    }
    std::vector<Collider*> overlap(glm::vec3 c, float r, LayerMask mask, bool triggers = true) {
        std::vector<Collider*> out;
        const int n = Physics::overlapSphere(c, r, mask, out, triggers);
        // The returned count must match what was written to the list. This has to be an EXPECT,
        // since the ASSERT macros return without a value and don't compile in a function that
        // returns a vector.
        EXPECT_EQ(n, static_cast<int>(out.size()));
        return out;
    }
    engine::World world;
};

// Compares by pointer, so it asks for this very collider and not for one with equal fields.
bool has(const std::vector<Collider*>& v, const Collider* c) { return std::find(v.begin(), v.end(), c) != v.end(); }

// The query sphere spans x from 0.1 to 1.1. It overlaps the solid box, which ends at 0.5, and the
// trigger sphere, which begins at 0.7, while the box at x = 10 is out of reach. That way the mask
// and the trigger flag alone decide the outcome.
TEST_F(PhysicsComponents, OverlapSphereFiltersByLayerAndTrigger) {
    BoxCollider* solid = box("Solid", {0, 0, 0}, glm::vec3(1), 3);
    auto* t = world.createUnborn("Trigger");
    t->setLayer(5);
    t->transform().localPosition = {1.2f, 0, 0};
    auto* trigger = t->addComponent<SphereCollider>();
    trigger->isTrigger = true;
    world.enter(t);
    BoxCollider* far = box("Far", {10, 0, 0}, glm::vec3(1), 3);

    struct Case {
        LayerMask mask;
        bool triggers;
        std::vector<const Collider*> want;
    };
    const Case cases[] = {
        {LayerMask{0xFFFFFFFF}, true, {solid, trigger}},
        {LayerMask{0xFFFFFFFF}, false, {solid}},
        {LayerMask::of({3}), true, {solid}},
        {LayerMask::of({5}), true, {trigger}},
        {LayerMask::of({5}), false, {}},
        {LayerMask::of({7}), true, {}},
    };
    for (const Case& c : cases) {
        const auto got = overlap({0.6f, 0, 0}, 0.5f, c.mask, c.triggers);
        // Equal size together with the presence of every wanted collider makes the two sets equal,
        // without relying on the order in which the query returns them.
        EXPECT_EQ(got.size(), c.want.size()) << "mask " << c.mask.bits << " triggers " << c.triggers;
        for (const Collider* w : c.want) EXPECT_TRUE(has(got, w)) << w->object().name();
        EXPECT_FALSE(has(got, far));
    }

    // The object's layer, the trigger field and setTrigger are all followed.
    solid->object().setLayer(7);
    frames(1);
    EXPECT_TRUE(has(overlap({0.6f, 0, 0}, 0.5f, LayerMask::of({7})), solid));
    // The setter must show in the very next query. The plain field written below is given a step
    // before it is checked.
    trigger->setTrigger(false);
    EXPECT_TRUE(has(overlap({0.6f, 0, 0}, 0.5f, LayerMask::of({5}), false), trigger));
    trigger->isTrigger = true;
    frames(1);
    EXPECT_TRUE(overlap({0.6f, 0, 0}, 0.5f, LayerMask::of({5}), false).empty());

    // Disabled, inactive or destroyed colliders are never returned.
    trigger->setEnabled(false);
    // Disabling must take effect with no step in between, whereas enabling again is followed by
    // one.
    EXPECT_FALSE(has(overlap({0.6f, 0, 0}, 0.5f, LayerMask{0xFFFFFFFF}), trigger));
    trigger->setEnabled(true);
    frames(1);
    EXPECT_TRUE(has(overlap({0.6f, 0, 0}, 0.5f, LayerMask{0xFFFFFFFF}), trigger));
    solid->object().setActive(false);
    EXPECT_FALSE(has(overlap({0.6f, 0, 0}, 0.5f, LayerMask{0xFFFFFFFF}), solid));
    world.destroy(t);
    frames(1);
    // The solid box is still inactive and the trigger is gone, so even the mask with all bits set
    // finds nothing here.
    EXPECT_TRUE(overlap({0.6f, 0, 0}, 0.5f, LayerMask{0xFFFFFFFF}).empty());
}

// The child enters the world first and its parent is moved, turned and scaled afterwards, so the
// collider has to follow a pose that changed above it. No frame is stepped in this test:
// syncTransforms alone carries the changes over.
TEST_F(PhysicsComponents, CollidersFollowWorldPoseScaleAndFieldChanges) {
    auto* parent = world.createObject("Parent");
    BoxCollider* child = box("Child", {2, 0, 0}, glm::vec3(1), 0, parent);
    parent->transform().localPosition = {0, 0, 20};
    parent->transform().localRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    parent->transform().localScale = glm::vec3(2.f);
    Physics::syncTransforms();
    // Rotated a quarter turn about Y and doubled: local (2, 0, 0) lands at (0, 0, 16), 2 m wide.
    auto hit = Physics::raycast({0, 10, 16}, kDown, 20.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, child);
    // A size of 1 doubled gives a half height of 1 about y = 0, so the top is at 1.
    EXPECT_NEAR(hit->point.y, 1.f, 1e-3f);
    // Still inside the doubled half width of 1; an unscaled box would end at 0.5 and the ray would
    // miss.
    EXPECT_TRUE(Physics::raycast({0.9f, 10, 16}, kDown, 20.f));
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, kDown, 20.f));

    // Fields set on a live collider (size, centre) rebuild it at the next sync.
    child->size = glm::vec3(1, 3, 1);
    child->center = glm::vec3(0, 1, 0);
    Physics::syncTransforms();
    hit = Physics::raycast({0, 10, 16}, kDown, 20.f);
    ASSERT_TRUE(hit);
    // The parent's scale applies to the centre offset as well as to the half height: 2 * (1 + 1.5)
    // = 5.
    EXPECT_NEAR(hit->point.y, 2.f * (1.f + 1.5f), 1e-3f);
}

// Along z the hull covers 4.5 to 5.5, the head 6.5 to 7.5 and the rock 19 to 21. A ray from the
// origin therefore meets them in that order, and the first hit is at 4.5.
TEST_F(PhysicsComponents, RaycastReturnsColliderAndItsBody) {
    auto* animal = world.createUnborn("Animal");
    animal->transform().localPosition = {0, 0, 5};
    auto* body = animal->addComponent<Rigidbody>();
    body->isKinematic = true;
    auto* hull = animal->addComponent<BoxCollider>();
    auto* headObj = world.createUnborn("Head", animal);
    headObj->transform().localPosition = {0, 0, 2};
    auto* head = headObj->addComponent<SphereCollider>();
    // Entering the parent brings the head in too; it is not entered separately.
    world.enter(animal);
    BoxCollider* rock = box("Rock", {0, 0, 20}, glm::vec3(2));

    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, hull);
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);

    std::vector<engine::RaycastHit> all;
    Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 100.f, LayerMask{0xFFFFFFFF}, all);
    // An ASSERT, because the indexing below would run past the end of a shorter list. The hits are
    // expected nearest first.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, hull);
    EXPECT_EQ(all[1].collider, head);
    EXPECT_EQ(all[1].rigidbody, body);  // a child's collider belongs to the parent's body
    EXPECT_EQ(all[2].collider, rock);
    EXPECT_EQ(all[2].rigidbody, nullptr);

    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, -1}, 100.f));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.f));  // too short

    // The kinematic body follows its object, and its child collider with it.
    animal->transform().localPosition = {30, 0, 5};
    frames(1);
    hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f);
    ASSERT_TRUE(hit);
    // With the animal moved to x = 30, the same ray passes on to the rock.
    EXPECT_EQ(hit->collider, rock);
    hit = Physics::raycast({30, 10, 7}, kDown, 100.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, head);

    world.destroy(animal);
    frames(1);
    // Destroying the animal takes its child's collider along, here after one step.
    EXPECT_FALSE(Physics::raycast({30, 10, 7}, kDown, 100.f));
}

// An animal as the game builds one: a kinematic, gravity-free body with a trigger box on layer 20.
Rigidbody* kinematicAnimal(engine::World& world, const char* name, glm::vec3 at, SceneObject* parent = nullptr) {
    auto* o = world.createUnborn(name, parent);
    o->setLayer(20);
    o->transform().localPosition = at;
    auto* body = o->addComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    o->addComponent<BoxCollider>()->isTrigger = true;
    // Enters at once whatever the parent's state, unlike the fixture's box helper, so the parent
    // must already be in the world.
    world.enter(o);
    return body;
}

// Layer 20 holds an animal moved through its parent and a post moved directly, layer 9 the player
// and layer 3 a falling ball. The query order inside the loop matters: each layer's first query in
// a frame picks up the transforms of that layer, and later ones reuse them.
TEST_F(PhysicsComponents, EachLayersFirstQueryInAFrameSeesThatLayerWhereItIsNow) {
    box("Player", {0, 0, 0}, glm::vec3(1), 9);
    auto* herd = world.createObject("Herd");
    Rigidbody* animal = kinematicAnimal(world, "Animal", {10, 0, 0}, herd);
    BoxCollider* post = box("Post", {-10, 0, 0}, glm::vec3(1), 20);
    auto* ball = world.createUnborn("Ball");
    ball->setLayer(3);
    ball->transform().localPosition = {20, 10, 0};
    ball->addComponent<Rigidbody>();
    ball->addComponent<SphereCollider>();
    world.enter(ball);
    frames(1);

    const LayerMask animals = LayerMask::of({20});
    for (int frame = 0; frame < 3; ++frame) {
        // The player's layer is queried first, as attack points do; the animals' layer stays unpushed.
        EXPECT_EQ(overlap({0, 0, 0}, 0.5f, LayerMask::of({9})).size(), 1u);
        const float x = 30.f + 5.f * static_cast<float>(frame);
        // The animal sits 10 from its parent, so putting the herd at x - 10 puts the animal at x:
        // 30, 35, then 40.
        herd->transform().localPosition = {x - 10.f, 0, 0};  // the animal moves through its parent
        post->object().transform().localPosition = {-x, 0, 0};
        // First query on layer 20 in this frame. It must bring the post up to date as well, which
        // the next lookup at -x relies on.
        const auto atAnimal = overlap({x, 0, 0}, 0.2f, animals);
        ASSERT_EQ(atAnimal.size(), 1u) << "frame " << frame;
        EXPECT_EQ(atAnimal[0]->attachedRigidbody(), animal);
        EXPECT_TRUE(has(overlap({-x, 0, 0}, 0.2f, animals), post)) << "frame " << frame;

        // Within the frame a pushed layer is not pushed again, until syncTransforms.
        post->object().transform().localPosition = {-x, 5, 0};
        // The post's transform already says y = 5, but the query still works with y = 0, where the
        // first query of this frame found it.
        EXPECT_TRUE(overlap({-x, 5, 0}, 0.2f, animals).empty());
        Physics::syncTransforms();
        EXPECT_TRUE(has(overlap({-x, 5, 0}, 0.2f, animals), post));

        // The falling ball is found where the step left it.
        auto hit = Physics::raycast({20, 20, 0}, kDown, 40.f, LayerMask::of({3}));
        ASSERT_TRUE(hit);
        // The sphere's top is its radius, 0.5, above its centre.
        EXPECT_NEAR(hit->point.y, ball->position().y + 0.5f, 1e-3f);
        // Starts a new frame, so that in the next round layer 20 is picked up afresh by its first
        // query.
        frames(1);
    }
    EXPECT_LT(ball->position().y, 10.f);
}

TEST_F(PhysicsComponents, ColliderChangingLayerIsFoundOnItsNewLayerAtOnce) {
    Rigidbody* animal = kinematicAnimal(world, "Animal", {0, 0, 0});
    SceneObject& o = animal->object();
    const LayerMask oldLayer = LayerMask::of({20}), newLayer = LayerMask::of({5});
    // Begins a frame in which both layers are then queried once, so the layer change below cannot
    // lean on a first query to be noticed.
    frames(1);
    // Both layers were pushed this frame before the change.
    ASSERT_EQ(overlap({0, 0, 0}, 0.2f, oldLayer).size(), 1u);
    ASSERT_TRUE(overlap({0, 0, 0}, 0.2f, newLayer).empty());

    o.setLayer(5);
    o.transform().localPosition = {3, 0, 0};
    // The old layer must be empty at the new place and at the former one: a collider left behind
    // under its old layer would show up in one of the two.
    EXPECT_TRUE(overlap({3, 0, 0}, 0.2f, oldLayer).empty());
    EXPECT_TRUE(overlap({0, 0, 0}, 0.2f, oldLayer).empty());
    EXPECT_EQ(overlap({3, 0, 0}, 0.2f, newLayer).size(), 1u);

    // In later frames it is pushed with its new layer and no longer with the old one.
    for (const float x : {6.f, 9.f}) {
        frames(1);
        o.transform().localPosition = {x, 0, 0};
        EXPECT_TRUE(overlap({x, 0, 0}, 0.2f, oldLayer).empty());
        EXPECT_EQ(overlap({x, 0, 0}, 0.2f, newLayer).size(), 1u) << x;
    }
    // And back again; a disabled collider changing layer comes back on its object's layer.
    o.setLayer(20);
    // Nothing is moved or stepped after the change back, so the collider must be found at x = 9,
    // where the loop left it.
    EXPECT_EQ(overlap({9, 0, 0}, 0.2f, oldLayer).size(), 1u);
    auto* hull = o.getComponent<BoxCollider>();
    hull->setEnabled(false);
    // Changed while the collider is disabled, so enabling it has to read the object's present
    // layer and not the one it had when it was switched off.
    o.setLayer(7);
    hull->setEnabled(true);
    frames(1);
    EXPECT_TRUE(overlap({9, 0, 0}, 0.2f, oldLayer).empty());
    EXPECT_EQ(overlap({9, 0, 0}, 0.2f, LayerMask::of({7})).size(), 1u);
}

// The crate belongs to its parent's body at first. Once that body is gone it must stay hittable in
// the same place, report no body, and follow its own transform from then on.
TEST_F(PhysicsComponents, CollidersOfAGoneBodyStayAsFreeColliders) {
    auto* carrier = world.createUnborn("Carrier");
    carrier->setLayer(20);
    auto* body = carrier->addComponent<Rigidbody>();
    body->isKinematic = true;
    auto* crateObj = world.createUnborn("Crate", carrier);
    crateObj->setLayer(20);
    crateObj->transform().localPosition = {0, 0, 4};
    auto* crate = crateObj->addComponent<BoxCollider>();
    world.enter(carrier);
    const LayerMask mask = LayerMask::of({20});
    auto hit = Physics::raycast({0, 10, 4}, kDown, 20.f, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, body);

    // The body disabled, then its object destroyed mid-frame after the child was taken out.
    body->setEnabled(false);
    // Must come before the carrier is destroyed, or the crate would go with it. The carrier stands
    // at the origin, so the crate's place at z = 4 is the same with or without a parent.
    crateObj->setParent(nullptr);
    world.destroyNow(carrier);
    hit = Physics::raycast({0, 10, 4}, kDown, 20.f, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, crate);
    EXPECT_EQ(hit->rigidbody, nullptr);
    frames(1);
    crateObj->transform().localPosition = {7, 0, 0};
    // The old place must be empty after the move, which shows that no copy stayed behind when the
    // body went.
    EXPECT_FALSE(Physics::raycast({0, 10, 4}, kDown, 20.f, mask));
    hit = Physics::raycast({7, 10, 0}, kDown, 20.f, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, crate);
}

TEST_F(PhysicsComponents, BodyRebuiltForANewMassKeepsItsColliders) {
    auto* o = world.createUnborn("Animal");
    o->transform().localPosition = {0, 0, 5};
    auto* body = o->addComponent<Rigidbody>();
    body->isKinematic = true;
    o->addComponent<BoxCollider>();
    auto* headObj = world.createUnborn("Head", o);
    headObj->transform().localPosition = {0, 0, 2};
    auto* head = headObj->addComponent<SphereCollider>();
    world.enter(o);
    // Lets the body run with its first mass, so that the change below meets a live body and not
    // one still to be set up.
    frames(1);

    body->mass = 50.f;
    frames(1);
    // Moved after the mass change, so the hits below prove that both colliders still travel with
    // the body, the hull at z = 5 and the head at z = 7.
    o->transform().localPosition = {20, 0, 5};
    frames(1);
    auto hit = Physics::raycast({20, 10, 5}, kDown, 20.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, body);
    hit = Physics::raycast({20, 10, 7}, kDown, 20.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, head);
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_FALSE(Physics::raycast({0, 10, 5}, kDown, 20.f));
}

// The floor is 1 thick and centred at y = -0.5, so its top is at 0. A resting crate then has its
// centre at 0.5 and its top at 1.
TEST_F(PhysicsComponents, BodyFallsOnceNoLongerKinematicAndLandsOnTheFloor) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    auto* o = world.createUnborn("Crate");
    o->transform().localPosition = {0, 5, 0};
    auto* body = o->addComponent<Rigidbody>();
    body->isKinematic = true;
    body->mass = 20.f;
    o->addComponent<BoxCollider>();
    world.enter(o);

    frames(30);
    // Half a second as a kinematic body must leave the height untouched.
    EXPECT_FLOAT_EQ(o->position().y, 5.f);

    body->setKinematic(false);
    frames(30);  // half a second: about 1.2 m down
    EXPECT_LT(o->position().y, 4.f);
    // With gravity near 9.8, 0.5 * 9.8 * 0.5² is about 1.2, which puts the crate near 3.8 and its
    // speed near 4.9. The bounds leave room for the integration step.
    EXPECT_GT(o->position().y, 3.4f);
    EXPECT_LT(body->velocity().y, -3.f);

    frames(180);  // landed and at rest on the floor's top
    EXPECT_NEAR(o->position().y, 0.5f, 0.1f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.f, 0.1f);
    // The collider went with the body.
    auto hit = Physics::raycast({0, 10, 0}, kDown, 20.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, body);
    EXPECT_NEAR(hit->point.y, 1.f, 0.1f);
}

// A kinematic body of triggers alone stays out of the simulation; once its collider turns solid
// the step must see it where it is now, and lose it again when it turns back.
TEST_F(PhysicsComponents, KinematicTriggerBodyThatTurnsSolidIsSimulatedWhereItStands) {
    auto* platform = world.createUnborn("Platform");
    auto* body = platform->addComponent<Rigidbody>();
    body->isKinematic = true;
    auto* deck = platform->addComponent<BoxCollider>();
    deck->size = {10, 1, 10};
    deck->isTrigger = true;
    world.enter(platform);
    // Gives the trigger-only body time to settle before it changes, so the step has to take it up
    // again from that state.
    frames(30);  // settled as a body only queries see

    deck->isTrigger = false;
    // Moved in the same frame as it turns solid. Its top is now at -1.5, so a crate resting on it
    // has its centre at -1; at the old place it would stop at 1.
    platform->setPosition({0, -2, 0});
    auto* o = world.createUnborn("Crate");
    o->transform().localPosition = {0, 3, 0};
    o->addComponent<Rigidbody>()->mass = 5.f;
    o->addComponent<BoxCollider>();
    world.enter(o);
    frames(180);
    EXPECT_NEAR(o->position().y, -1.f, 0.1f);  // on the deck's top where it was moved to

    deck->isTrigger = true;
    frames(60);
    // One second of free fall from -1 covers about 4.9, well past -3. A deck that was still solid
    // would hold the crate at -1.
    EXPECT_LT(o->position().y, -3.f);  // through it
}

TEST_F(PhysicsComponents, GravityFieldImpulseAndFrozenTime) {
    auto* o = world.createUnborn("Ball");
    o->transform().localPosition = {0, 10, 0};
    auto* body = o->addComponent<Rigidbody>();
    body->useGravity = false;
    o->addComponent<SphereCollider>();
    world.enter(o);
    frames(30);
    EXPECT_FLOAT_EQ(o->position().y, 10.f);

    // At 2 m/s, half a second carries the ball 1 m along x, with nothing pulling it down.
    body->addImpulse({2.f, 0, 0});  // 1 kg: 2 m/s
    frames(30);
    EXPECT_NEAR(o->position().x, 1.f, 0.05f);

    // The time scale is shared by everything and not held by the world, so it has to go back to 1
    // before the steps below and before other tests run.
    engine::Time::setTimeScale(0.f);
    const glm::vec3 before = o->position();
    frames(30);
    // Exact equality, as the ball still has its 2 m/s and any simulated time would move it.
    EXPECT_EQ(o->position(), before);
    engine::Time::setTimeScale(1.f);

    body->useGravity = true;  // the plain field is followed too
    frames(30);
    // Half a second of fall takes the ball from 10 to about 8.8.
    EXPECT_LT(o->position().y, 9.f);
}

// The ball is stepped first, so that the body has a simulated position of its own. Setting the
// object's position must then replace that position, or the following steps would write the old
// one back.
TEST_F(PhysicsComponents, TeleportedDynamicBodyStartsFromItsNewPlace) {
    auto* o = world.createUnborn("Ball");
    auto* body = o->addComponent<Rigidbody>();
    body->useGravity = false;
    o->addComponent<SphereCollider>();
    world.enter(o);
    frames(2);
    o->setPosition({50, 0, 0});
    frames(2);
    EXPECT_NEAR(o->position().x, 50.f, 1e-3f);
    EXPECT_TRUE(Physics::raycast({50, 10, 0}, kDown, 20.f));
}

TEST_F(PhysicsComponents, BadShapeIsLoggedOnceAndNotRetried) {
    auto* o = world.createUnborn("Bad");
    // A sphere of radius 0 gives no usable shape, so creating the collider has to fail.
    o->addComponent<SphereCollider>()->radius = 0.f;
    world.enter(o);
    // Three frames, so that a retry on each of them would leave more than one line in the log.
    frames(3);
    int lines = 0;
    // The comparison adds 1 for a line that mentions physics and 0 for others.
    for (const auto& l : engine::Log::lines()) lines += l.find("physics") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The failed collider leaves nothing at the origin for a ray to hit.
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, kDown, 20.f));
}

}  // namespace
