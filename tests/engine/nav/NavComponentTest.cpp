// NavMeshAgent and NavSystem in a world built in code, on the walled test ground.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/nav/NavSystem.h"
#include "tests/engine/nav/NavTestLevels.h"

namespace {

using engine::NavMeshAgent;

class NavAgents : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        auto mesh = engine::NavMesh::build(navtest::walled(), navtest::settings());
        ASSERT_TRUE(mesh);
        world.system<engine::NavSystem>().setMesh(std::move(*mesh), {});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    NavMeshAgent* agent(glm::vec3 at, float speed = 3.5f) {
        auto* o = world.createUnborn("Agent");
        o->transform().localPosition = at;
        auto* a = o->addComponent<NavMeshAgent>();
        a->speed = speed;
        world.enter(o);
        return a;
    }
    engine::World world;
};

bool inWall(glm::vec3 p) { return std::fabs(p.x) < 0.5f && std::fabs(p.z) < 8.f; }

TEST_F(NavAgents, WalksRoundTheWallAndStopsDead) {
    NavMeshAgent* a = agent({-10, 0, 0});
    ASSERT_TRUE(a->setDestination({10, 0, 0}));
    EXPECT_TRUE(a->hasPath());
    bool faced = false;
    float detour = 0.f;
    for (int i = 0; i < 60 * 20 && glm::length(a->velocity()) + a->remainingDistance() > 0.f; ++i) {
        // The animal code asks every frame; that must not disturb the walk.
        a->setDestination({10, 0, 0});
        frames(1);
        const glm::vec3 p = a->object().position();
        ASSERT_FALSE(inWall(p)) << p.x << ", " << p.z;
        detour = std::max(detour, std::fabs(p.z));
        const glm::vec3 v = a->velocity();
        if (glm::length(v) > 1.f) faced = faced || glm::dot(a->object().forward(), glm::normalize(v)) > 0.95f;
    }
    const glm::vec3 end = a->object().position();
    EXPECT_NEAR(end.x, 10.f, 0.3f);
    EXPECT_NEAR(end.z, 0.f, 0.3f);
    EXPECT_GT(detour, 8.f);  // went round an end of the wall
    EXPECT_EQ(a->velocity(), glm::vec3(0.f));
    EXPECT_TRUE(faced);
    // Yaw only: the object stays upright.
    EXPECT_NEAR(a->object().up().y, 1.f, 1e-4f);
    frames(30);
    EXPECT_EQ(a->object().position(), end);
}

TEST_F(NavAgents, OffMeshStartAndDestinations) {
    // Created 10 m past the edge of the 40 x 40 m ground: snapped onto it.
    NavMeshAgent* a = agent({-10, 3, 30});
    frames(1);
    const glm::vec3 start = a->object().position();
    EXPECT_LE(start.z, 20.01f);
    EXPECT_TRUE(engine::NavMeshQuery::samplePosition(start, 0.1f).found);

    // Far off the mesh, or not a number: refused, and the agent stays where it is.
    EXPECT_FALSE(a->setDestination({0, 0, 80}));
    EXPECT_FALSE(a->setDestination({NAN, 0, 0}));
    EXPECT_FALSE(a->hasPath());
    frames(60);
    EXPECT_NEAR(glm::distance(a->object().position(), start), 0.f, 1e-3f);

    // Just past the edge: snapped onto the mesh, and walked to.
    ASSERT_TRUE(a->setDestination({5, 0, 22}));
    EXPECT_LE(a->destination().z, 20.01f);
    frames(60 * 8);
    EXPECT_LT(glm::distance(a->object().position(), a->destination()), 1.0f);
    EXPECT_TRUE(engine::NavMeshQuery::samplePosition(a->object().position(), 0.1f).found);
}

TEST_F(NavAgents, ZeroVelocityHaltsAtOnce) {
    NavMeshAgent* a = agent({-10, 0, -15});
    ASSERT_TRUE(a->setDestination({10, 0, -15}));
    frames(60);
    ASSERT_GT(glm::length(a->velocity()), 2.f);
    a->setVelocity(glm::vec3(0.f));
    EXPECT_EQ(a->velocity(), glm::vec3(0.f));
    const glm::vec3 at = a->object().position();
    frames(30);
    EXPECT_LT(glm::distance(a->object().position(), at), 1e-3f);
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavAgents, StoppedAndDisabledAgentsStayPut) {
    NavMeshAgent* a = agent({-10, 0, -15});
    ASSERT_TRUE(a->setDestination({10, 0, -15}));
    frames(30);

    a->setStopped(true);
    EXPECT_TRUE(a->isStopped());
    glm::vec3 at = a->object().position();
    frames(30);
    EXPECT_LT(glm::distance(a->object().position(), at), 1e-3f);
    a->setStopped(false);
    frames(30);
    EXPECT_GT(glm::distance(a->object().position(), at), 0.5f);

    a->setEnabled(false);
    at = a->object().position();
    EXPECT_EQ(a->velocity(), glm::vec3(0.f));
    EXPECT_FALSE(a->setDestination({10, 0, 15}));
    frames(60);
    EXPECT_EQ(a->object().position(), at);

    // Moved while disabled: re-enabled from there, heading for its old destination.
    a->object().setPosition({-5, 0, -10});
    a->setEnabled(true);
    frames(60 * 6);
    EXPECT_LT(glm::distance(a->object().position(), glm::vec3(10, 0, -15)), 0.5f);
}

// A new mesh puts every agent into a new crowd, moving: stopping it there must reach that crowd.
TEST_F(NavAgents, AnAgentStoppedBeforeANewMeshStopsAgainInIt) {
    NavMeshAgent* a = agent({-10, 0, -15});
    a->setStopped(true);
    frames(2);
    auto mesh = engine::NavMesh::build(navtest::walled(), navtest::settings());
    ASSERT_TRUE(mesh);
    world.system<engine::NavSystem>().setMesh(std::move(*mesh), {});
    EXPECT_FALSE(a->isStopped());
    ASSERT_TRUE(a->setDestination({10, 0, -15}));
    frames(30);
    a->setStopped(true);
    EXPECT_TRUE(a->isStopped());
    const glm::vec3 at = a->object().position();
    frames(30);
    EXPECT_LT(glm::distance(a->object().position(), at), 1e-3f);
}

TEST_F(NavAgents, StoppingDistanceAndSpeedField) {
    NavMeshAgent* a = agent({-10, 0, -15}, 2.f);
    a->stoppingDistance = 3.f;
    ASSERT_TRUE(a->setDestination({10, 0, -15}));
    frames(60);
    EXPECT_NEAR(glm::length(a->velocity()), 2.f, 0.1f);
    a->speed = 4.f;  // the plain field is followed
    frames(60);
    EXPECT_NEAR(glm::length(a->velocity()), 4.f, 0.2f);
    frames(60 * 6);
    EXPECT_EQ(a->velocity(), glm::vec3(0.f));
    const float left = glm::distance(a->object().position(), glm::vec3(10, 0, -15));
    EXPECT_LE(left, 3.05f);
    EXPECT_GT(left, 2.f);
    // A target still within the stopping distance does not set it walking again.
    EXPECT_TRUE(a->setDestination({9.5f, 0, -15}));
    frames(10);
    EXPECT_EQ(a->velocity(), glm::vec3(0.f));
}

TEST_F(NavAgents, WarpAndObjectMoves) {
    NavMeshAgent* a = agent({-10, 0, -15});
    frames(1);
    a->warp({12, 5, 12});
    EXPECT_NEAR(a->object().position().x, 12.f, 0.01f);
    EXPECT_NEAR(a->object().position().y, 0.f, 0.3f);  // on the mesh, not in the air
    a->object().setPosition({-12, 0, 12});             // game code moving the object moves the agent
    frames(1);
    EXPECT_NEAR(a->object().position().x, -12.f, 0.01f);
    EXPECT_TRUE(engine::NavMeshQuery::samplePosition(a->object().position(), 0.1f).found);
}

TEST_F(NavAgents, NearDestinationsPastTheFrameShareWaitTheirTurn) {
    auto& nav = world.system<engine::NavSystem>();
    nav.searchesPerFrame = 2;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 6; ++i) agents.push_back(agent({-12.f + 4.f * static_cast<float>(i), 0, -15}));
    frames(1);
    auto above = [](int i) { return glm::vec3(-12.f + 4.f * static_cast<float>(i), 4.f, 10.f); };
    auto sampled = [&](glm::vec3 p) { return engine::NavMeshQuery::samplePosition(p, 6.f).point; };
    for (int i = 0; i < 6; ++i) agents[static_cast<size_t>(i)]->setDestinationNear(above(i), 6.f);
    // The frame's share answers at once, as sampling and setting the destination would.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(agents[static_cast<size_t>(i)]->destinationPending());
        EXPECT_LT(glm::distance(agents[static_cast<size_t>(i)]->destination(), sampled(above(i))), 1e-4f);
    }
    for (int i = 2; i < 6; ++i) {
        EXPECT_TRUE(agents[static_cast<size_t>(i)]->destinationPending());
        EXPECT_FALSE(agents[static_cast<size_t>(i)]->hasPath());
    }
    // Superseded while waiting: a plain destination, a newer request, a destroyed agent.
    ASSERT_TRUE(agents[3]->setDestination({8, 0, 15}));
    EXPECT_FALSE(agents[3]->destinationPending());
    agents[2]->setDestinationNear(above(0), 6.f);
    world.destroyNow(&agents[5]->object());
    // Stale entries cost nothing: the two live requests take this frame's share.
    frames(1);
    EXPECT_FALSE(agents[2]->destinationPending());
    EXPECT_FALSE(agents[4]->destinationPending());
    EXPECT_LT(glm::distance(agents[2]->destination(), sampled(above(0))), 1e-4f);
    EXPECT_LT(glm::distance(agents[4]->destination(), sampled(above(4))), 1e-4f);
    EXPECT_LT(glm::distance(agents[3]->destination(), glm::vec3(8, 0, 15)), 0.3f);
    // This frame's share went to the waiting ones. Nothing within reach: refused next frame, as
    // setDestination refuses an off-mesh point.
    agents[0]->setVelocity(glm::vec3(0.f));
    agents[0]->setDestinationNear({0, 40, 0}, 5.f);
    EXPECT_TRUE(agents[0]->destinationPending());
    frames(1);
    EXPECT_FALSE(agents[0]->destinationPending());
    EXPECT_FALSE(agents[0]->hasPath());
    frames(60 * 12);
    for (int i : {1, 2, 4}) {
        const auto* a = agents[static_cast<size_t>(i)];
        EXPECT_LT(glm::distance(a->object().position(), a->destination()), 0.3f) << i;
    }
}

TEST(NavWithoutMesh, AgentsAndQueriesWaitForAMesh) {
    engine::Log::setEcho(false);
    engine::World world;
    auto* o = world.createObject("Agent");
    auto* a = o->addComponent<NavMeshAgent>();
    EXPECT_FALSE(a->setDestination({1, 0, 1}));
    world.step(1.0 / 60);
    const auto hit = engine::NavMeshQuery::samplePosition({1, 2, 3}, 5.f);
    EXPECT_FALSE(hit.found);
    EXPECT_EQ(hit.point, glm::vec3(1, 2, 3));

    // The mesh arrives later (the level loads after the agent): it joins and walks.
    o->setPosition({-10, 0, -15});
    world.system<engine::NavSystem>().setMesh(*engine::NavMesh::build(navtest::walled(), navtest::settings()), {});
    ASSERT_TRUE(a->setDestination({-10, 0, -10}));
    for (int i = 0; i < 60 * 4; ++i) world.step(1.0 / 60);
    EXPECT_LT(glm::distance(o->position(), glm::vec3(-10, 0, -10)), 0.3f);
}

}  // namespace
