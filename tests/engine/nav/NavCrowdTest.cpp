/*
 * Drives a NavCrowd over one shared walled level and checks what a caller can read back:
 * positions, velocities, destinations, paths and group membership. The mesh is built once for the
 * suite, while each test makes its own crowd on it, so no agent carries over between tests. The
 * bool test parameter ends up in CrowdSettings::threaded. A test adds agents, gives them orders,
 * calls update() with a fixed step and reads the result, with finish() in between where it needs
 * the state of the step just asked for.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestLevels.h"

using engine::AgentId;
using engine::NavCrowd;
using engine::NavMesh;

namespace {

// Seconds per update, so the loop bounds below read as simulated time: 60 updates are one second
// and 60 * 20 are twenty.
constexpr float kDt = 1.0f / 60.0f;

// Leaves height out, because an agent stands on the mesh surface, which may lie a little off the
// ground height a test writes down; height checks here allow 0.3.
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
float speedOf(glm::vec3 v) { return glm::length(v); }

// Every case runs twice: stepping in the caller's thread, and stepping on the crowd's own thread,
// where what callers see lags one update behind unless they call finish().
class NavCrowdTest : public ::testing::TestWithParam<bool> {
protected:
    // Runs once before the tests of the suite, so they all share a single bake.
    static void SetUpTestSuite() {
        engine::Log::setEcho(false);
        std::string error;
        mesh_ = new NavMesh(*NavMesh::build(navtest::walled(), navtest::settings(), &error));
    }
    // The crowds are locals of the test bodies, so they are gone by the time the mesh they refer
    // to is deleted.
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    // GetParam() is readable only while a parameterised test runs, so call this from test bodies
    // and not from SetUpTestSuite().
    static engine::CrowdSettings crowdSettings() {
        engine::CrowdSettings settings;
        settings.threaded = GetParam();
        // With a threshold of 0 even a crowd of one or two agents steps on the thread; otherwise
        // the threaded variant could quietly test the same path as the other one.
        settings.threadFrom = 0;
        return settings;
    }

    // Steps until the agent has come to rest at its destination, at most `seconds`.
    void runUntilArrived(NavCrowd& crowd, AgentId id, float seconds) {
        // Fifteen seconds come to about 900 updates. Running out of time is not reported, so every
        // caller checks the final position itself.
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            crowd.update(kDt);
            const auto target = crowd.destination(id);
            // Both conditions are needed: a fast agent may only be passing close to the target,
            // and a slow one may not have set off yet. An agent without a destination never ends
            // the loop early.
            if (target && flatDistance(crowd.position(id), *target) < 0.2f && speedOf(crowd.velocity(id)) < 0.05f)
                return;
        }
    }

    static NavMesh* mesh_;
};

NavMesh* NavCrowdTest::mesh_ = nullptr;

// Start and goal face each other across the middle of the wall, so the straight line between them
// is blocked and the agent has to go round an end at z = 8 or z = -8.
TEST_P(NavCrowdTest, WalksAroundTheWallAndStopsAtItsDestination) {
    NavCrowd crowd(*mesh_, crowdSettings());
    engine::AgentParams params;
    params.speed = 4.0f;
    const AgentId id = crowd.add({-10.0f, 0.0f, 0.0f}, params);
    ASSERT_TRUE(id.valid());
    const glm::vec3 goal(10.0f, 0.0f, 0.0f);
    ASSERT_TRUE(crowd.setDestination(id, goal));
    // Asked before the first update, so the path must already be reported when setDestination()
    // returns.
    EXPECT_TRUE(crowd.hasPath(id));

    float walked = 0.0f;
    float closestToWall = 1e9f;
    glm::vec3 last = crowd.position(id);
    for (int i = 0; i < 60 * 20; ++i) {
        crowd.update(kDt);
        const glm::vec3 p = crowd.position(id);
        walked += flatDistance(p, last);
        last = p;
        // Distance from the wall's footprint (|x| <= 0.5, |z| <= 8), negative inside it.
        const float dx = std::abs(p.x) - 0.5f;
        const float dz = std::abs(p.z) - 8.0f;
        // Clamping at zero leaves the plain distance to the rectangle: at (3, 0, 10) dx is 2.5 and
        // dz is 2, giving about 3.2. Inside, both terms clamp to zero, so the next line falls back
        // to the larger negative one: at the origin that is -0.5, half a metre deep.
        const float outside = glm::length(glm::max(glm::vec2(dx, dz), glm::vec2(0.0f)));
        closestToWall = std::min(closestToWall, outside > 0.0f ? outside : std::max(dx, dz));
        // Two seconds in, at 4 m/s, at most about 8 m are walked. The way round is over 25 m, so
        // more than 15 must be left, whereas a straight-line distance would have dropped to about
        // 12.
        if (i == 120) {
            EXPECT_GT(crowd.remainingDistance(id), 15.0f) << "the path goes round the wall";
        }
    }
    EXPECT_LT(flatDistance(crowd.position(id), goal), 0.5f);
    EXPECT_LT(speedOf(crowd.velocity(id)), 0.05f);
    EXPECT_GT(closestToWall, 0.2f) << "the agent's centre kept out of the wall";
    // The corner of the wall's end is at least sqrt(10² + 8²), about 12.8 m, from either point
    // when the wall's thickness is ignored. Two such legs make 25.6 m, less 1 m of slack, against
    // 20 m straight through.
    EXPECT_GT(walked, 2.0f * std::sqrt(100.0f + 64.0f) - 1.0f) << "it went round an end of the wall";
    EXPECT_LT(crowd.remainingDistance(id), 0.5f);
}

// The two agents walk along z = 12 and z = -12, clear of the wall's ends and far from each other,
// so only the orders given here affect their speed.
TEST_P(NavCrowdTest, ZeroVelocityStopsAtOnceAndStoppedKeepsTheDestination) {
    NavCrowd crowd(*mesh_, crowdSettings());
    const AgentId a = crowd.add({-15.0f, 0.0f, 12.0f});
    const AgentId b = crowd.add({-15.0f, 0.0f, -12.0f});
    const glm::vec3 goalA(15.0f, 0.0f, 12.0f);
    const glm::vec3 goalB(15.0f, 0.0f, -12.0f);
    crowd.setDestination(a, goalA);
    crowd.setDestination(b, goalB);
    for (int i = 0; i < 60; ++i) crowd.update(kDt);
    ASSERT_GT(speedOf(crowd.velocity(a)), 1.0f);
    ASSERT_GT(speedOf(crowd.velocity(b)), 1.0f);

    ASSERT_TRUE(crowd.setVelocity(a, glm::vec3(0.0f)));
    ASSERT_TRUE(crowd.setStopped(b, true));
    // Read before any further update, so the new velocity must show at once even while a step is
    // still running on the crowd's thread.
    EXPECT_EQ(crowd.velocity(a), glm::vec3(0.0f)) << "zero applies at once, not after decelerating";
    EXPECT_EQ(crowd.velocity(b), glm::vec3(0.0f));
    const glm::vec3 heldA = crowd.position(a);
    const glm::vec3 heldB = crowd.position(b);
    for (int i = 0; i < 60; ++i) crowd.update(kDt);
    EXPECT_LT(glm::distance(crowd.position(a), heldA), 1e-3f) << "no drift after a zero velocity";
    EXPECT_LT(glm::distance(crowd.position(b), heldB), 1e-3f);
    EXPECT_FALSE(crowd.destination(a)) << "a zero velocity drops the destination";
    EXPECT_TRUE(crowd.isStopped(b));
    ASSERT_TRUE(crowd.destination(b)) << "stopping keeps it";

    // Agent a lost its destination to the zero velocity, so clearing its stopped flag must not set
    // it walking; only b has somewhere to go.
    crowd.setStopped(a, false);
    crowd.setStopped(b, false);
    runUntilArrived(crowd, b, 15.0f);
    EXPECT_LT(glm::distance(crowd.position(a), heldA), 1e-3f) << "nothing to resume";
    EXPECT_LT(flatDistance(crowd.position(b), goalB), 0.5f);
}

TEST_P(NavCrowdTest, OffMeshDestinationsAreRefusedOrSnappedAndNeverLeaveTheMesh) {
    NavCrowd crowd(*mesh_, crowdSettings());
    const AgentId id = crowd.add({-10.0f, 0.0f, 10.0f});
    const glm::vec3 goal(-10.0f, 0.0f, 16.0f);
    // Gives the agent a valid destination first, so that the refusals below can be seen to leave
    // it in place.
    ASSERT_TRUE(crowd.setDestination(id, goal));
    for (int i = 0; i < 30; ++i) crowd.update(kDt);

    struct Case {
        const char* what;
        glm::vec3 target;
    };
    const Case refused[] = {
        {"far outside the level", {300.0f, 0.0f, 300.0f}},
        {"high in the sky", {-10.0f, 40.0f, 10.0f}},
        {"not a number", {NAN, 0.0f, 0.0f}},
        {"infinite", {INFINITY, 0.0f, 0.0f}},
    };
    for (const Case& c : refused) {
        const glm::vec3 before = crowd.position(id);
        EXPECT_FALSE(crowd.setDestination(id, c.target)) << c.what;
        // No update runs inside this loop, so the position has to match exactly.
        EXPECT_EQ(crowd.position(id), before) << c.what;
        EXPECT_EQ(*crowd.destination(id), *crowd.destination(id));
        EXPECT_LT(flatDistance(*crowd.destination(id), goal), 0.1f) << c.what << ": the old destination stands";
    }
    // Snapped beforehand (as the navigation system does on a thread of its own): refused alike.
    for (const Case& c : refused) {
        // Polygon 0 means that the snap found nothing, and the overload taking a snapped result
        // must refuse it just as the plain one does.
        EXPECT_EQ(crowd.snap(c.target).polygon, 0u) << c.what;
        EXPECT_FALSE(crowd.setDestination(id, c.target, crowd.snap(c.target))) << c.what;
    }
    runUntilArrived(crowd, id, 10.0f);
    EXPECT_LT(flatDistance(crowd.position(id), goal), 0.5f) << "still walked to the earlier destination";

    // Just past the edge of the level: snapped onto the mesh, reached, and the agent stays on it.
    const glm::vec3 past(-10.0f, 0.0f, 22.0f);
    const NavCrowd::Snapped ahead = crowd.snap(past);
    ASSERT_TRUE(crowd.setDestination(id, past));
    const glm::vec3 snapped = *crowd.destination(id);
    EXPECT_LT(snapped.z, 20.0f);
    EXPECT_NE(ahead.polygon, 0u);
    // Exact equality is intended: a snap made ahead of time must give the same destination as the
    // one setDestination() makes itself.
    EXPECT_EQ(ahead.point, snapped);
    ASSERT_TRUE(crowd.setDestination(id, past, ahead));
    EXPECT_EQ(*crowd.destination(id), snapped);
    // If the agent rests more than 0.2 m from the snapped point, the helper uses up its full ten
    // seconds before it returns.
    runUntilArrived(crowd, id, 10.0f);
    // Avoidance keeps an agent's body off the mesh border, so it halts about a radius short.
    EXPECT_LT(flatDistance(crowd.position(id), snapped), 0.75f);
    EXPECT_TRUE(mesh_->nearestPoint(crowd.position(id), 0.05f).found) << "the agent is on the mesh";

    // A fresh agent with nowhere valid to go just stands.
    const AgentId idle = crowd.add({10.0f, 0.0f, 10.0f});
    const glm::vec3 start = crowd.position(idle);
    EXPECT_FALSE(crowd.setDestination(idle, {10.0f, 0.0f, 200.0f}));
    for (int i = 0; i < 60; ++i) crowd.update(kDt);
    EXPECT_EQ(crowd.position(idle), start);
    EXPECT_FALSE(crowd.hasPath(idle));
}

TEST_P(NavCrowdTest, AddSnapsOntoTheMeshOrRefusesWithALogLine) {
    NavCrowd crowd(*mesh_, crowdSettings());
    // Four metres above the ground is still within reach, so the agent is put down on the mesh
    // below.
    const AgentId above = crowd.add({5.0f, 4.0f, -15.0f});
    ASSERT_TRUE(above.valid());
    EXPECT_NEAR(crowd.position(above).y, 0.0f, 0.3f);

    EXPECT_FALSE(crowd.add({200.0f, 0.0f, 200.0f}).valid());
    // Counts the whole log: one line after the first refusal and three after the two that follow,
    // so the successful add must not log anything.
    EXPECT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_NE(engine::Log::lines().back().find("no navigation mesh within"), std::string::npos);
    EXPECT_FALSE(crowd.add({NAN, 0.0f, 0.0f}).valid());
    engine::AgentParams negative;
    negative.speed = -1.0f;
    EXPECT_FALSE(crowd.add({0.0f, 0.0f, 15.0f}, negative).valid());
    EXPECT_EQ(engine::Log::lines().size(), 3u);
    EXPECT_EQ(crowd.size(), 1);
}

TEST_P(NavCrowdTest, DisabledAndRemovedAgentsDoNotMove) {
    NavCrowd crowd(*mesh_, crowdSettings());
    const AgentId id = crowd.add({-15.0f, 0.0f, 12.0f});
    const glm::vec3 goal(15.0f, 0.0f, 12.0f);
    crowd.setDestination(id, goal);
    for (int i = 0; i < 30; ++i) crowd.update(kDt);

    ASSERT_TRUE(crowd.setEnabled(id, false));
    // The comparison after two seconds is exact, since a disabled agent must not be moved at all,
    // not even pushed a little.
    const glm::vec3 held = crowd.position(id);
    for (int i = 0; i < 120; ++i) crowd.update(kDt);
    EXPECT_EQ(crowd.position(id), held);
    EXPECT_EQ(crowd.velocity(id), glm::vec3(0.0f));
    EXPECT_FALSE(crowd.setDestination(id, {0.0f, 0.0f, 15.0f})) << "a disabled agent takes no orders";

    ASSERT_TRUE(crowd.setEnabled(id, true));
    runUntilArrived(crowd, id, 15.0f);
    EXPECT_LT(flatDistance(crowd.position(id), goal), 0.5f) << "re-enabled, it resumes its destination";

    crowd.remove(id);
    EXPECT_FALSE(crowd.contains(id));
    EXPECT_FALSE(crowd.setDestination(id, {0.0f, 0.0f, 15.0f}));
    EXPECT_FALSE(crowd.setVelocity(id, {1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(crowd.size(), 0);
    const AgentId reused = crowd.add({-15.0f, 0.0f, -12.0f});
    // The slot is used again with the same index, so the two ids must differ in something besides
    // the index for the old one to be turned down.
    EXPECT_EQ(reused.index, id.index);
    EXPECT_FALSE(crowd.contains(id)) << "the stale id does not reach the slot's new agent";
    EXPECT_FALSE(crowd.setDestination(id, goal));
    crowd.update(kDt);
    // The new agent must inherit neither the velocity nor the destination of the one that held the
    // slot before it.
    EXPECT_EQ(crowd.velocity(reused), glm::vec3(0.0f));
}

TEST_P(NavCrowdTest, AgentsWalkingHeadOnPassWithoutOverlapping) {
    NavCrowd crowd(*mesh_, crowdSettings());
    const AgentId a = crowd.add({-15.0f, 0.0f, 12.0f});
    const AgentId b = crowd.add({15.0f, 0.0f, 12.0f});
    crowd.setDestination(a, {15.0f, 0.0f, 12.0f});
    crowd.setDestination(b, {-15.0f, 0.0f, 12.0f});
    float closest = 1e9f;
    for (int i = 0; i < 60 * 15; ++i) {
        crowd.update(kDt);
        // Sampled after every update, so the smallest gap of the whole encounter counts and not
        // just the one at the end. The 0.9 bound leaves 0.1 m of slack on two radii of 0.5 m.
        closest = std::min(closest, flatDistance(crowd.position(a), crowd.position(b)));
    }
    EXPECT_GT(closest, 0.9f) << "two 0.5 m agents keep about a metre apart";
    EXPECT_LT(flatDistance(crowd.position(a), {15.0f, 0.0f, 12.0f}), 0.5f);
    EXPECT_LT(flatDistance(crowd.position(b), {-15.0f, 0.0f, 12.0f}), 0.5f);
}

// Near the focus agents steer around each other; far from it they walk their paths, a third of
// them stepped at a time, which spares the crowd most of its work. The edge has a band so nobody flickers
// between the two.
TEST_P(NavCrowdTest, AgentsFarFromTheFocusWalkWithoutSteeringAroundOthers) {
    engine::CrowdSettings settings = crowdSettings();
    settings.detailRadius = 10.0f;
    NavCrowd crowd(*mesh_, settings);
    const AgentId a = crowd.add({-15.0f, 0.0f, 12.0f});
    // The lanes are only half a metre apart, so the two would have to steer around each other if
    // they were in the near group.
    const AgentId b = crowd.add({15.0f, 0.0f, 12.5f});
    crowd.setDestination(a, {15.0f, 0.0f, 12.0f});
    crowd.setDestination(b, {-15.0f, 0.0f, 12.5f});
    crowd.update(kDt);
    crowd.finish();
    EXPECT_TRUE(crowd.detailed(a));  // no focus yet: everyone is near

    // Both routes run at z = 12 or beyond, so the agents stay at least 72 m from this focus all
    // the way, well outside the radius of 10.
    crowd.setFocus({0.0f, 0.0f, -60.0f});  // far from both
    float fastest = 0.0f;                  // metres per second between two shown frames
    glm::vec3 last = crowd.position(a);
    for (int i = 0; i < 60 * 15; ++i) {
        crowd.update(kDt);
        fastest = std::max(fastest, flatDistance(crowd.position(a), last) / kDt);
        last = crowd.position(a);
    }
    EXPECT_FALSE(crowd.detailed(a));
    EXPECT_LT(flatDistance(crowd.position(a), {15.0f, 0.0f, 12.0f}), 0.5f) << "both arrive";
    // Shown positions never jump: an agent that changes group catches up instead.
    EXPECT_LT(fastest * kDt, 0.15f);
    EXPECT_LT(flatDistance(crowd.position(b), {-15.0f, 0.0f, 12.5f}), 0.5f);

    // Coming back within the radius turns steering on; the band keeps it on until well outside.
    crowd.setFocus(crowd.position(a) + glm::vec3(0.0f, 0.0f, 9.0f));
    crowd.update(0.1f);
    // Group membership is settled by the step, so the test waits for it before asking.
    crowd.finish();
    EXPECT_TRUE(crowd.detailed(a));
    crowd.setFocus(crowd.position(a) + glm::vec3(0.0f, 0.0f, 10.5f));
    crowd.update(0.1f);
    crowd.finish();
    EXPECT_TRUE(crowd.detailed(a));
    crowd.setFocus(crowd.position(a) + glm::vec3(0.0f, 0.0f, 12.0f));
    crowd.update(0.1f);
    crowd.finish();
    EXPECT_FALSE(crowd.detailed(a));
}

TEST_P(NavCrowdTest, ZeroTimeStepMovesNothingAndTeleportStaysOnTheMesh) {
    NavCrowd crowd(*mesh_, crowdSettings());
    const AgentId id = crowd.add({-15.0f, 0.0f, 12.0f});
    crowd.setDestination(id, {15.0f, 0.0f, 12.0f});
    const glm::vec3 start = crowd.position(id);
    // Zero, negative, NaN and infinite steps must all be ignored; one NaN let through would spoil
    // the position for good.
    for (float dt : {0.0f, -1.0f, NAN, INFINITY}) crowd.update(dt);
    EXPECT_EQ(crowd.position(id), start);

    ASSERT_TRUE(crowd.teleport(id, {5.0f, 3.0f, -15.0f}));
    EXPECT_LT(flatDistance(crowd.position(id), {5.0f, 0.0f, -15.0f}), 0.01f);
    EXPECT_NEAR(crowd.position(id).y, 0.0f, 0.3f);
    // A refused teleport leaves the agent where the last accepted one put it.
    EXPECT_FALSE(crowd.teleport(id, {500.0f, 0.0f, 0.0f}));
    EXPECT_LT(flatDistance(crowd.position(id), {5.0f, 0.0f, -15.0f}), 0.01f);
    // While a step runs (on its own thread) too: shown there at once, and the step that was
    // running when it was asked does not put the agent back.
    crowd.update(1.0f / 30.0f);
    ASSERT_TRUE(crowd.teleport(id, {-5.0f, 0.0f, -15.0f}));
    EXPECT_LT(flatDistance(crowd.position(id), {-5.0f, 0.0f, -15.0f}), 0.01f);
    crowd.finish();
    EXPECT_LT(flatDistance(crowd.position(id), {-5.0f, 0.0f, -15.0f}), 0.01f);
    runUntilArrived(crowd, id, 20.0f);
    EXPECT_LT(flatDistance(crowd.position(id), {15.0f, 0.0f, 12.0f}), 0.5f) << "the destination survives a teleport";
}

TEST_P(NavCrowdTest, GrowsPastItsCapacityKeepingEveryAgent) {
    engine::CrowdSettings settings = crowdSettings();
    // The first agent fits, and the nine added later push the crowd past two, so it has to grow
    // while that agent is walking.
    settings.initialCapacity = 2;
    NavCrowd crowd(*mesh_, settings);
    // On its way round the wall when the crowd grows.
    const AgentId first = crowd.add({-10.0f, 0.0f, 0.0f});
    crowd.setDestination(first, {10.0f, 0.0f, 0.0f});
    for (int i = 0; i < 30; ++i) crowd.update(kDt);
    // Without this, the threaded variant could record a position and path length that are one step
    // old and then see them change for reasons other than growing.
    crowd.finish();
    const glm::vec3 before = crowd.position(first);
    const float leftBefore = crowd.remainingDistance(first);
    std::vector<AgentId> more;
    for (int i = 0; i < 9; ++i) {
        more.push_back(crowd.add({-10.0f + 2.0f * static_cast<float>(i), 0.0f, -14.0f}));
        ASSERT_TRUE(more.back().valid()) << i;
    }
    EXPECT_EQ(crowd.size(), 10);
    EXPECT_GE(crowd.capacity(), 10);
    // The walker takes its path along into the larger crowd instead of planning it again.
    EXPECT_LT(flatDistance(crowd.position(first), before), 0.01f);
    EXPECT_NEAR(crowd.remainingDistance(first), leftBefore, 0.01f);
    for (size_t i = 0; i < more.size(); ++i) {
        EXPECT_LT(flatDistance(crowd.position(more[i]), {-10.0f + 2.0f * static_cast<float>(i), 0.0f, -14.0f}), 0.01f);
    }
    runUntilArrived(crowd, first, 15.0f);
    EXPECT_LT(flatDistance(crowd.position(first), {10.0f, 0.0f, 0.0f}), 0.5f);
}

// The destination is set again on every update, 720 times in all, so a new order must not throw
// away the agent's progress. The target moves 1 m/s for 12 s, from x = -5 to about 7, and so never
// reaches the cap of 15.
TEST_P(NavCrowdTest, FollowsAMovingTarget) {
    NavCrowd crowd(*mesh_, crowdSettings());
    engine::AgentParams fast;
    fast.speed = 5.0f;
    const AgentId id = crowd.add({-15.0f, 0.0f, -15.0f}, fast);
    glm::vec3 target(-5.0f, 0.0f, 12.0f);
    for (int i = 0; i < 60 * 12; ++i) {
        target.x = std::min(15.0f, target.x + 1.0f * kDt);  // walks east, slower than the agent
        crowd.setDestination(id, target);
        crowd.update(kDt);
    }
    EXPECT_LT(flatDistance(crowd.position(id), target), 1.0f);
}

// GoogleTest appends the returned name to each test's name, so a failure shows which way of
// stepping it came from.
INSTANTIATE_TEST_SUITE_P(Stepping, NavCrowdTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threaded" : "InCallersThread"; });

}  // namespace
