/*
 * Builds small scenes in a PhysicsWorld and checks what overlap queries, ray casts, stepping and
 * the log report about them. Colliders and bodies go in as definition structs and come back as
 * ids, while query results are matched mostly by the userData number each collider was given.
 * GoogleTest makes a new fixture, and so an empty world, for each test, but the log is reached
 * through static calls and outlives them. Distances are picked so that a hit or miss turns on one
 * rule at a time, often by a tenth of a unit, so changing a size or position usually means working
 * out its neighbours again.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAreArray;

// The helpers set only what the tests vary and leave the rest of a definition at its defaults.
// None of them asserts: a refused definition comes back from box() as an id that tests false, for
// the caller to check.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // Only the echo is turned off. Lines are still collected, and lastLog() depends on that.
    void SetUp() override { Log::setEcho(false); }

    // The size is given as half extents, so 0.5 makes a cube of side 1. With a body, the position
    // is relative to that body: a box at the origin on a body at y = 10 is found at y = 10.
    ColliderId box(glm::vec3 at, glm::vec3 half, int layer, uint64_t user, bool trigger = false, BodyId body = {}) {
        ColliderDef d;
        d.shape = BoxShape{half};
        d.layer = layer;
        d.userData = user;
        d.isTrigger = trigger;
        d.body = body;
        d.pose.position = at;
        return world.addCollider(d);
    }

    // Reduces the hits to their userData. Callers compare the result without regard to order, or
    // only count it, so no test leans on the order in which overlaps are reported.
    std::vector<uint64_t> overlapUsers(glm::vec3 c, float r, uint32_t mask, bool triggers = true) {
        std::vector<uint64_t> users;
        for (const ColliderHit& h : world.overlapSphere(c, r, mask, triggers)) users.push_back(h.userData);
        return users;
    }

    // A mass of 0 is refused for a body that is not kinematic, so dynamic bodies need a positive
    // one here.
    static BodyDef bodyDef(float mass, bool kinematic, glm::vec3 at = glm::vec3(0.0f), bool gravity = true) {
        BodyDef d;
        d.mass = mass;
        d.isKinematic = kinematic;
        d.useGravity = gravity;
        d.pose.position = at;
        return d;
    }

    // Calling back() on an empty list is undefined, hence the check; with no lines the empty text
    // makes a HasSubstr expectation fail instead of crashing the test.
    std::string lastLog() const { return Log::lines().empty() ? "" : Log::lines().back(); }

    PhysicsWorld world;
};

// The probe at x = 0.6 with radius 0.3 covers x from 0.3 to 0.9. The box ends at 0.5 and the
// trigger sphere begins at 1.2 - 0.5 = 0.7, so it touches both, and whatever is left out was
// dropped by the mask or the trigger flag.
TEST_F(PhysicsWorldTest, OverlapFiltersByLayerMaskAndTriggers) {
    box({0, 0, 0}, glm::vec3(0.5f), 3, 1);
    ColliderDef sphere;
    sphere.shape = SphereShape{0.5f};
    sphere.layer = 5;
    sphere.userData = 2;
    sphere.isTrigger = true;
    sphere.pose.position = {1.2f, 0, 0};
    ASSERT_TRUE(world.addCollider(sphere));
    ColliderDef capsule;
    // The height includes the round ends: this capsule reaches from y = -1 to y = 1, not to 1.5.
    capsule.shape = CapsuleShape{0.5f, 2.0f};
    capsule.layer = 20;
    capsule.userData = 3;
    capsule.pose.position = {10, 0, 0};
    ASSERT_TRUE(world.addCollider(capsule));

    struct Case {
        uint32_t mask;
        bool triggers;
        std::vector<uint64_t> expected;
    };
    // Mask and trigger flag must both let a collider through: layer 5 alone finds the sphere, but
    // not with triggers off. Adding layer 20 changes nothing here, since the capsule is far away
    // at x = 10.
    const Case cases[] = {
        {kAllLayers, true, {1, 2}},
        {kAllLayers, false, {1}},
        {layerBit(5), true, {2}},
        {layerBit(5), false, {}},
        {layerBit(3) | layerBit(20), true, {1}},
        {layerBit(4), true, {}},
        {0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << std::hex << c.mask << " triggers " << c.triggers);
        EXPECT_THAT(overlapUsers({0.6f, 0, 0}, 0.3f, c.mask, c.triggers), UnorderedElementsAreArray(c.expected));
    }
    // The capsule is only found by its own layer, where it is.
    EXPECT_THAT(overlapUsers({10, 1.2f, 0}, 0.3f, layerBit(20)), UnorderedElementsAreArray({3u}));
}

// Each shape gets a probe that enters its bounding box yet misses its surface, beside one that
// touches it. A query that stopped at the bounds would report the near misses as hits.
TEST_F(PhysicsWorldTest, OverlapTestsTheShapeNotItsBounds) {
    // A unit cube turned 45° about Y reaches 1.41 m along X and Z only on its diagonals.
    ColliderDef turned;
    turned.shape = BoxShape{glm::vec3(0.5f)};
    // Scale multiplies the half extents, 0.5 * 2 = 1, so the faces lie 1 from the centre and the
    // vertical edges 1.41.
    turned.scale = glm::vec3(2.0f);
    turned.pose.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    turned.userData = 1;
    ASSERT_TRUE(world.addCollider(turned));
    ColliderDef capsule;
    capsule.shape = CapsuleShape{0.5f, 2.0f};
    capsule.pose.position = {20, 0, 0};
    capsule.userData = 2;
    ASSERT_TRUE(world.addCollider(capsule));
    HeightFieldShape ground;
    ground.columns = 3;
    ground.rows = 3;
    ground.heights.assign(9, 0.0f);
    // Index 4 is row 1, column 1 of the 3 x 3 samples, which puts the peak at x = 40, z = 0,
    // height 1.
    ground.heights[4] = 1.0f;  // a bump in the middle
    ground.origin = {39, 0, -1};
    ColliderDef terrain;
    terrain.shape = ground;
    terrain.userData = 3;
    ASSERT_TRUE(world.addCollider(terrain));

    struct Case {
        glm::vec3 centre;
        float radius;
        std::vector<uint64_t> expected;
    };
    // Worked through: (0.9, 0.9) lies 1.27 out along the diagonal, and 1.27 - 0.1 is still beyond
    // the box face at 1. The capsule's upper cap is centred at y = 0.5, so the probe at its bounds
    // corner is 0.78 away, more than 0.5 + 0.1. Over the peak at height 1, a sphere centred at 1.5
    // misses with radius 0.4 and touches with 0.6.
    const Case cases[] = {
        {{0.9f, 0, 0.9f}, 0.1f, {}},                                    // inside the box's bounds, outside the box
        {{0.6f, 0, 0.6f}, 0.1f, {1}},       {{1.5f, 0, 0}, 0.2f, {1}},  // touches the diagonal corner
        {{20.45f, 0.95f, 0.45f}, 0.1f, {}},  // the capsule's bounds corner, away from its cap
        {{20, 1.05f, 0}, 0.1f, {2}},         // the top of its cap
        {{40, 1.5f, 0}, 0.4f, {}},           // above the bump
        {{40, 1.5f, 0}, 0.6f, {3}},         {{39.1f, 0.3f, -0.9f}, 0.2f, {}},  // above the flat corner of the terrain
        {{39.1f, 0.1f, -0.9f}, 0.2f, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.centre.x << "," << c.centre.y << "," << c.centre.z);
        EXPECT_THAT(overlapUsers(c.centre, c.radius, kAllLayers), UnorderedElementsAreArray(c.expected));
    }
}

// Three boxes stand in a row along Z, and a ball and a capsule form a second row at x = 20, so
// rays down one row never meet the other.
TEST_F(PhysicsWorldTest, RaycastFindsClosestAllAndMisses) {
    // The carrier sits at the origin, so its box has the same local and world position.
    BodyId carrier = world.addBody(bodyDef(50, true));
    ASSERT_TRUE(carrier);
    ColliderId front = box({0, 0, 5}, glm::vec3(0.5f), 1, 1);
    ColliderId trigger = box({0, 0, 10}, glm::vec3(0.5f), 2, 2, true);
    ColliderId onBody = box({0, 0, 15}, glm::vec3(0.5f), 1, 3, false, carrier);
    ColliderDef ball;
    ball.shape = SphereShape{1.0f};
    ball.pose.position = {20, 0, 5};
    ball.userData = 4;
    ASSERT_TRUE(world.addCollider(ball));
    ColliderDef capsule;
    capsule.shape = CapsuleShape{0.5f, 2.0f};
    capsule.pose.position = {20, 0, 10};
    capsule.userData = 5;
    ASSERT_TRUE(world.addCollider(capsule));

    // The direction has length 2, but the distance must still come out in world units: the near
    // face is at 5 - 0.5 = 4.5, not half of that.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 2}, 100, kAllLayers);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, front);
    EXPECT_EQ(hit->userData, 1u);
    EXPECT_FALSE(hit->body);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    // Nearest box first: once the front box is hit, the boxes behind it are never tested.
    const PhysicsWorld::RayWork work = world.rayWork();
    // This world has cast a single ray so far, so the figures belong to it alone; casting another
    // before the copy is taken would blur them.
    EXPECT_EQ(work.rays, 1u);
    EXPECT_EQ(work.colliders, 1u);
    EXPECT_GT(work.nodes, work.colliders);

    // Using 0 for a miss works because the userData in this test starts at 1.
    struct Case {
        glm::vec3 origin, dir;
        float length;
        uint32_t mask;
        bool triggers;
        uint64_t expected;  // 0 = no hit
    };
    // A ray that starts inside a shape does not report that shape: from z = 5 inside the front box
    // the answer is the trigger at z = 10, and from inside the ball it is the capsule. The length
    // of 4 falls short of the face at 4.5.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 4.0f, kAllLayers, true, 0},  // too short
        {{0, 0, 0}, {0, 0, -1}, 100, kAllLayers, true, 0},  // wrong way
        {{0, 2, 0}, {0, 0, 1}, 100, kAllLayers, true, 0},   // passes above
        {{0, 0, 0}, {0, 0, 1}, 100, layerBit(2), true, 2},
        {{0, 0, 0}, {0, 0, 1}, 100, layerBit(2), false, 0},
        {{0, 0, 0}, {0, 0, 1}, 100, kAllLayers, false, 1},
        {{0, 0, 5}, {0, 0, 1}, 100, kAllLayers, true, 2},  // starts inside the front box
        {{0, 0, 20}, {0, 0, -1}, 100, layerBit(1), true, 3},
        {{0, 0, 0}, {0, 0, 1}, 0, kAllLayers, true, 0},
        {{20, 0, 0}, {0, 0, 1}, 100, kAllLayers, true, 4},
        {{20, 0, 5}, {0, 0, 1}, 100, kAllLayers, true, 5},      // starts inside the ball
        {{20, 0.5f, 10}, {0, 0, 1}, 100, kAllLayers, true, 0},  // starts inside the capsule
        {{20, 1.1f, 0}, {0, 0, 1}, 100, kAllLayers, true, 0},   // passes over both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "origin z " << c.origin.z << " dir z " << c.dir.z << " mask " << c.mask
                                          << " triggers " << c.triggers);
        auto h = world.raycast(c.origin, c.dir, c.length, c.mask, c.triggers);
        EXPECT_EQ(h ? h->userData : 0u, c.expected);
    }

    // The full list comes sorted from near to far, which the checks by index rely on.
    auto all = world.raycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, front);
    EXPECT_EQ(all[1].collider, trigger);
    EXPECT_EQ(all[2].collider, onBody);
    EXPECT_EQ(all[2].body, carrier);
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-3f);
    EXPECT_NEAR(all[2].distance, 14.5f, 1e-3f);
    // Both layers used along this row are taken out of the mask, which leaves nothing to hit.
    EXPECT_TRUE(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100, kAllLayers & ~layerBit(1) & ~layerBit(2)).empty());
}

// The closest hit walks the broadphase trees nearest box first and stops at the first hit; it must
// agree with the full list, for hits near and far, on turned boxes, spheres and capsules, and on
// rays that start inside one.
TEST_F(PhysicsWorldTest, ClosestHitAgreesWithTheFullListAmongManyShapes) {
    // A fixed seed repeats the same scene on each run of a build, so a failing ray number can be
    // looked at again.
    uint32_t seed = 7;
    auto next = [&seed](float lo, float hi) {
        // Unsigned overflow wraps by definition, which this generator needs. The shift keeps the
        // upper 24 bits, as many as a float holds exactly, and dividing by 2^24 maps them to 0 up
        // to just under 1.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Kind, layer and trigger flag repeat every 3, 4 and 7 shapes. These periods share no factor,
    // so each kind turns up on each layer, both solid and as a trigger.
    for (int i = 0; i < 600; ++i) {
        ColliderDef d;
        const int kind = i % 3;
        if (kind == 0) d.shape = BoxShape{{next(0.2f, 1.5f), next(0.2f, 1.5f), next(0.2f, 1.5f)}};
        else if (kind == 1) d.shape = SphereShape{next(0.2f, 1.2f)};
        else d.shape = CapsuleShape{next(0.2f, 0.6f), next(1.0f, 3.0f)};
        d.pose.position = {next(-80, 80), next(-1, 2), next(-80, 80)};
        // The fixed 1 in the middle keeps the axis from being zero, which normalize could not
        // handle.
        d.pose.rotation = glm::angleAxis(next(0, 6.28f), glm::normalize(glm::vec3(next(-1, 1), 1, next(-1, 1))));
        d.layer = i % 4;
        d.isTrigger = i % 7 == 0;
        d.userData = static_cast<uint64_t>(i + 1);
        ASSERT_TRUE(world.addCollider(d));
    }
    // These counts show at the end that the comparison had something to compare; without them,
    // rays that all missed would pass.
    int hits = 0, far = 0;
    for (int r = 0; r < 400; ++r) {
        const glm::vec3 origin(next(-80, 80), next(-1, 2), next(-80, 80));
        const float a = next(0, 6.28f);
        const glm::vec3 dir(std::cos(a), next(-0.1f, 0.1f), std::sin(a));
        // Every fifth ray sees two of the four layers and every other ray skips triggers, so all
        // four combinations of the two filters occur.
        const uint32_t mask = r % 5 == 0 ? layerBit(1) | layerBit(2) : kAllLayers;
        const bool triggers = r % 2 == 0;
        const auto closest = world.raycast(origin, dir, 120.0f, mask, triggers);
        const auto all = world.raycastAll(origin, dir, 120.0f, mask, triggers);
        // This has to be an ASSERT: past it, a closest hit guarantees that the list is not empty,
        // and front() below needs that.
        ASSERT_EQ(closest.has_value(), !all.empty()) << "ray " << r;
        if (!closest) continue;
        ++hits;
        if (closest->distance > 12.0f) ++far;
        EXPECT_EQ(closest->userData, all.front().userData) << "ray " << r;
        EXPECT_NEAR(closest->distance, all.front().distance, 1e-4f) << "ray " << r;
        // The surface is entered from outside: its normal faces the ray.
        EXPECT_LT(glm::dot(closest->normal, dir), 0.0f) << "ray " << r;
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(far, 10);  // some first hits lie far along the ray
}

TEST_F(PhysicsWorldTest, TerrainIsWhereItsOriginSays) {
    // 11 samples along X and 6 along Z, rising 0.5 m per sample along X only.
    HeightFieldShape hf;
    // With samples 2 apart, 11 columns span 20 and 6 rows span 10. From the origin the field
    // therefore covers x from -10 to 10 and z from -5 to 5.
    hf.columns = 11;
    hf.rows = 6;
    hf.cellSize = 2.0f;
    hf.origin = {-10, 1, -5};
    // Heights are stored row by row with x running fastest; swapping the loops would turn the
    // slope and scramble the field.
    for (int z = 0; z < hf.rows; ++z)
        for (int x = 0; x < hf.columns; ++x) hf.heights.push_back(0.5f * static_cast<float>(x));
    ColliderDef d;
    d.shape = hf;
    d.userData = 7;
    ASSERT_TRUE(world.addCollider(d));

    // Sample x = 4 sits at world x = -2 and height 1 + 2.
    auto hit = world.raycast({-2, 50, 0}, {0, -1, 0}, 100, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.0f, 1e-3f);
    // A rise of 0.5 over 2 is a slope of 0.25, which gives a normal of about (-0.24, 0.97, 0).
    EXPECT_GT(hit->normal.y, 0.9f);
    EXPECT_LT(hit->normal.x, 0.0f);  // the slope faces down-hill, toward -X
    // The last row is at z = 5, so 4.9 and 5.1 fall on either side of the edge.
    EXPECT_TRUE(world.raycast({-2, 50, 4.9f}, {0, -1, 0}, 100, kAllLayers));
    EXPECT_FALSE(world.raycast({-2, 50, 5.1f}, {0, -1, 0}, 100, kAllLayers));  // past the last row
    EXPECT_FALSE(world.raycast({10.1f, 50, 0}, {0, -1, 0}, 100, kAllLayers));  // past the last column

    // A mesh quad crossed on its shared edge is still one hit.
    TriangleMeshShape quad;
    quad.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // Both triangles use the edge from vertex 0 to vertex 2, which runs through the quad's centre,
    // right where the ray comes down.
    quad.indices = {0, 1, 2, 0, 2, 3};
    ColliderDef mesh;
    mesh.shape = quad;
    mesh.pose.position = {30, 0, 0};
    mesh.userData = 8;
    ASSERT_TRUE(world.addCollider(mesh));
    // Only the full list can show a double hit; the closest-hit call returns one at most.
    auto all = world.raycastAll({30, 5, 0}, {0, -1, 0}, 10, kAllLayers);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].userData, 8u);
    EXPECT_NEAR(all[0].point.y, 0.0f, 1e-3f);
    // By the right-hand rule these triangles wind to face down, so an upward normal means it is
    // turned toward the ray and not taken from the winding.
    EXPECT_NEAR(all[0].normal.y, 1.0f, 1e-3f);
}

// There is no step() anywhere in this test: each query follows straight after a change, so a world
// that refreshed its query data only while stepping would fail.
TEST_F(PhysicsWorldTest, ChangesAreSeenInTheSameFrame) {
    ColliderId id = box({0, 0, 0}, glm::vec3(0.5f), 3, 1);
    ASSERT_EQ(overlapUsers({0, 0, 0}, 0.1f, layerBit(3)).size(), 1u);

    ASSERT_TRUE(world.setLayer(id, 20));
    EXPECT_TRUE(overlapUsers({0, 0, 0}, 0.1f, layerBit(3)).empty());
    EXPECT_EQ(overlapUsers({0, 0, 0}, 0.1f, layerBit(20)).size(), 1u);
    EXPECT_EQ(world.layer(id), 20);

    // glm takes w first, so (1, 0, 0, 0) is the identity rotation.
    ASSERT_TRUE(world.setColliderPose(id, {50, 0, 0}, glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(overlapUsers({0, 0, 0}, 0.1f, kAllLayers).empty());
    EXPECT_EQ(overlapUsers({50, 0, 0}, 0.1f, kAllLayers).size(), 1u);
    auto hit = world.raycast({50, 10, 0}, {0, -1, 0}, 20, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);

    // Scale grows the shape at once too.
    ASSERT_TRUE(world.setColliderPose(id, {50, 0, 0}, glm::quat(1, 0, 0, 0), glm::vec3(4)));
    // Half extent 0.5 times 4 reaches x = 52, so 51.9 is inside; unscaled, the box would end at
    // 50.5.
    EXPECT_EQ(overlapUsers({51.9f, 0, 0}, 0.05f, kAllLayers).size(), 1u);

    ASSERT_TRUE(world.setTrigger(id, true));
    EXPECT_TRUE(overlapUsers({50, 0, 0}, 0.1f, kAllLayers, false).empty());
    EXPECT_TRUE(world.isTrigger(id));

    // Disabling hides the collider from queries but keeps its id and pose, so enabling it brings
    // it back at x = 50.
    ASSERT_TRUE(world.setEnabled(id, false));
    EXPECT_TRUE(overlapUsers({50, 0, 0}, 0.1f, kAllLayers).empty());
    EXPECT_FALSE(world.raycast({50, 10, 0}, {0, -1, 0}, 20, kAllLayers));
    ASSERT_TRUE(world.setEnabled(id, true));
    EXPECT_EQ(overlapUsers({50, 0, 0}, 0.1f, kAllLayers).size(), 1u);

    // Layers run from 0 to 31, one bit each in a 32-bit mask. A refused change must leave the old
    // layer in force.
    EXPECT_FALSE(world.setLayer(id, 32));
    EXPECT_THAT(lastLog(), HasSubstr("layer 32"));
    EXPECT_EQ(world.layer(id), 20);
}

// Follows one body through its stages: held by the caller, handed over to physics, falling, and at
// rest on the ground.
TEST_F(PhysicsWorldTest, BodyFallsOnceItStopsBeingKinematic) {
    box({0, -0.5f, 0}, {50, 0.5f, 50}, 0, 100);  // ground, top at y = 0
    BodyId animal = world.addBody(bodyDef(200, true, {0, 10, 0}));
    ASSERT_TRUE(animal);
    ColliderId hitBox = box({0, 0, 0}, glm::vec3(0.5f), 20, 1, true, animal);
    ASSERT_TRUE(hitBox);

    // A whole second passes, enough to fall about 4.9 if gravity acted on a kinematic body.
    world.step(1.0f);
    EXPECT_FLOAT_EQ(world.bodyPose(animal).position.y, 10.0f);
    // The caller moves a kinematic body, and its collider goes with it.
    ASSERT_TRUE(world.setBodyPose(animal, {5, 10, 0}, glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(overlapUsers({5, 10, 0}, 0.1f, layerBit(20)).size(), 1u);

    // Dying: the box turns solid and the body is handed to physics.
    ASSERT_TRUE(world.setTrigger(hitBox, false));
    ASSERT_TRUE(world.setKinematic(animal, false));
    EXPECT_FALSE(world.isKinematic(animal));
    // A step of zero length shows that the handover by itself does not move the body.
    world.step(0.0f);
    EXPECT_FLOAT_EQ(world.bodyPose(animal).position.y, 10.0f);
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f);
    // About g t² / 2 = 4.9 m in the first second.
    float y = world.bodyPose(animal).position.y;
    // The tolerance covers stepwise integration: updating speed before position gives about 9.81 *
    // 61 / 120 = 4.99 over 60 steps, against 4.905 from the formula.
    EXPECT_NEAR(10.0f - y, 4.9f, 0.2f);
    EXPECT_LT(world.velocity(animal).y, -9.0f);
    // The collider is found where the body is now, not where it was.
    EXPECT_TRUE(overlapUsers({5, 10, 0}, 0.1f, layerBit(20)).empty());
    EXPECT_EQ(overlapUsers({5, y, 0}, 0.1f, layerBit(20)).size(), 1u);

    // The bottom of the box has 9.5 to fall, which takes about 1.4 s, so of the 4 s in total well
    // over two are left for settling.
    for (int i = 0; i < 180; ++i) world.step(1.0f / 60.0f);
    Pose rest = world.bodyPose(animal);
    EXPECT_NEAR(rest.position.y, 0.5f, 0.05f);  // resting on the ground
    EXPECT_NEAR(rest.position.x, 5.0f, 0.05f);
    // The mask leaves out the ground on layer 0, so the hit can only be the fallen box, whose top
    // is at 0.5 + 0.5 = 1.
    auto hit = world.raycast({5, 5, 0}, {0, -1, 0}, 10, layerBit(20));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, animal);
    EXPECT_NEAR(hit->point.y, 1.0f, 0.05f);
}

// More resting contacts than Bullet's contact pool holds: those past its end come from the heap
// and hold their bodies up just the same.
TEST_F(PhysicsWorldTest, MoreContactsThanThePoolHoldAllRest) {
    box({0, -0.5f, 0}, {60, 0.5f, 60}, 0, 100);  // ground, top at y = 0
    std::vector<BodyId> crates;
    for (int i = 0; i < 400; ++i) {
        // A grid of 20 by 20 with 3 between centres runs from -30 to 27, well within the ground.
        // Crates of side 1 never touch each other, so each must be held up by its own contacts
        // with the ground.
        const glm::vec3 at(static_cast<float>(i % 20) * 3.0f - 30.0f, 2.0f, static_cast<float>(i / 20) * 3.0f - 30.0f);
        BodyId b = world.addBody(bodyDef(10, false, at));
        ASSERT_TRUE(b);
        ASSERT_TRUE(box({0, 0, 0}, glm::vec3(0.5f), 1, 1000 + static_cast<uint64_t>(i), false, b));
        crates.push_back(b);
    }
    for (int i = 0; i < 180; ++i) world.step(1.0f / 60.0f);
    // ASSERT stops at the first crate that sank or hangs, instead of printing up to 400 failures.
    for (BodyId b : crates) ASSERT_NEAR(world.bodyPose(b).position.y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, GravityFlagAndForces) {
    // With gravity off for both bodies, the impulse is the one thing that can move either of them.
    BodyId floating = world.addBody(bodyDef(2, false, {0, 10, 0}, false));
    BodyId pushed = world.addBody(bodyDef(2, false, {10, 10, 0}, false));
    box({}, glm::vec3(0.5f), 0, 1, false, floating);
    box({}, glm::vec3(0.5f), 0, 2, false, pushed);
    ASSERT_TRUE(world.addImpulse(pushed, {4, 0, 0}));  // 2 m/s on 2 kg
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60.0f);
    EXPECT_NEAR(world.bodyPose(floating).position.y, 10.0f, 1e-4f);
    // 2 m/s for one second carries the body from x = 10 to x = 12.
    EXPECT_NEAR(world.bodyPose(pushed).position.x, 12.0f, 0.05f);

    ASSERT_TRUE(world.setUseGravity(floating, true));
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);
    // Half a second of falling is about 1.2, so the body should be near y = 8.8.
    EXPECT_LT(world.bodyPose(floating).position.y, 9.0f);
}

// An id must stay dead once its object is removed, even after the slot is taken again, and must be
// refused with a log line instead of reaching the new occupant.
TEST_F(PhysicsWorldTest, RemovalForgetsCollidersAndFreesBodyColliders) {
    BodyId body = world.addBody(bodyDef(1, true, {0, 3, 0}));
    ColliderId carried = box({0, 0, 0}, glm::vec3(0.5f), 0, 1, false, body);
    ColliderId loose = box({10, 0, 0}, glm::vec3(0.5f), 0, 2);
    ASSERT_EQ(world.colliderCount(), 2u);

    ASSERT_TRUE(world.removeCollider(loose));
    EXPECT_FALSE(world.isValid(loose));
    EXPECT_TRUE(overlapUsers({10, 0, 0}, 0.2f, kAllLayers).empty());
    EXPECT_FALSE(world.setLayer(loose, 1));
    EXPECT_THAT(lastLog(), HasSubstr("stale collider"));
    // The freed slot is reused under a new id; the old one stays dead.
    ColliderId reused = box({10, 0, 0}, glm::vec3(0.5f), 0, 3);
    // The new box has the same place and size as the removed one, so the ids alone tell them
    // apart.
    EXPECT_NE(reused, loose);
    EXPECT_FALSE(world.isValid(loose));
    EXPECT_TRUE(world.isValid(reused));

    // Removing the body leaves its collider where it was, as a free one.
    ASSERT_TRUE(world.removeBody(body));
    EXPECT_FALSE(world.isValid(body));
    ASSERT_TRUE(world.isValid(carried));
    EXPECT_FALSE(world.colliderBody(carried));
    // The box was defined at the origin relative to the body, so finding it at y = 3 shows that it
    // kept its world position when the body went.
    auto hits = world.overlapSphere({0, 3, 0}, 0.1f, kAllLayers);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, carried);
    EXPECT_FALSE(hits[0].body);
    EXPECT_FALSE(world.setKinematic(body, false));
    EXPECT_THAT(lastLog(), HasSubstr("stale body"));
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsWorldTest, BadDefinitionsAreRefusedWithAReason) {
    BodyId body = world.addBody(BodyDef{});
    // Starts from a default definition and lets the caller spoil it, so the logged reason can be
    // traced to that change.
    auto def = [](auto tweak) {
        ColliderDef d;
        tweak(d);
        return d;
    };
    struct Case {
        ColliderDef def;
        const char* reason;
    };
    HeightFieldShape shortField;
    shortField.columns = 3;
    shortField.rows = 3;
    // A 3 x 3 field needs 9 heights; this one is a single height short.
    shortField.heights.assign(8, 0.0f);
    TriangleMeshShape badMesh;
    badMesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow indices 0 to 2, so the 3 at position 2 is just past the end. The
    // expected text names both the position and the value.
    badMesh.indices = {0, 1, 3};
    // The mesh itself is valid here, which leaves the body as the sole reason for refusal.
    TriangleMeshShape goodMesh = badMesh;
    goodMesh.indices = {0, 1, 2};
    std::vector<Case> cases = {
        {def([](ColliderDef& d) { d.layer = 32; }), "layer 32"},
        {def([](ColliderDef& d) { d.shape = SphereShape{0.0f}; }), "sphere radius 0"},
        {def([](ColliderDef& d) {
             d.shape = BoxShape{{1, -1, 1}};
         }),
         "box half extents"},
        {def([](ColliderDef& d) {
             d.shape = CapsuleShape{0.5f, -1.0f};
         }),
         "capsule height"},
        {def([&](ColliderDef& d) { d.shape = shortField; }), "8 heights for 3 x 3"},
        {def([&](ColliderDef& d) { d.shape = badMesh; }), "index 2 is 3"},
        {def([&](ColliderDef& d) {
             d.shape = goodMesh;
             d.body = body;
         }),
         "cannot belong to a body"},
        {def([](ColliderDef& d) { d.body = BodyId{12345}; }), "body id 12345"},
        {def([](ColliderDef& d) { d.pose.rotation = glm::quat(0, 0, 0, 0); }), "rotation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Without clearing, a line left by an earlier case could satisfy this one.
        Log::clear();
        EXPECT_FALSE(world.addCollider(c.def));
        EXPECT_THAT(lastLog(), HasSubstr(c.reason));
    }
    // A refused definition must leave nothing behind, not even a slot that counts.
    EXPECT_EQ(world.colliderCount(), 0u);
    EXPECT_FALSE(world.addBody(bodyDef(0, false)));
    EXPECT_THAT(lastLog(), HasSubstr("mass 0"));
    // Bad queries are not fatal: they return an empty result and say why in the log. A zero
    // direction is refused because it cannot be normalised.
    EXPECT_TRUE(world.overlapSphere({0, 0, 0}, -1.0f, kAllLayers).empty());
    EXPECT_THAT(lastLog(), HasSubstr("not a sphere"));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 10, kAllLayers));
    EXPECT_THAT(lastLog(), HasSubstr("not a ray"));
}

}  // namespace
}  // namespace engine
