// The crowd stepping on its own thread while the caller keeps using it, for ThreadSanitizer.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestLevels.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every kind of call a game makes in a frame, made while the step runs: reads, destinations,
// stops, speeds, halts, teleports, agents leaving and joining. Nothing races, nobody leaves the
// mesh, and the agents sent somewhere get there.
TEST(NavCrowdThread, CallsDuringAStepAreSafeAndTakeEffect) {
    engine::Log::setEcho(false);
    std::string error;
    const auto mesh = engine::NavMesh::build(navtest::walled(), navtest::settings(), &error);
    ASSERT_TRUE(mesh) << error;
    engine::CrowdSettings settings;
    settings.threaded = true;
    settings.threadFrom = 0;       // even this small crowd steps on the thread
    settings.initialCapacity = 8;  // grows while stepping
    settings.detailRadius = 12.0f;
    engine::NavCrowd crowd(*mesh, settings);

    std::vector<engine::AgentId> agents;
    for (int i = 0; i < 60; ++i)
        agents.push_back(crowd.add({-18.0f + static_cast<float>(i % 10) * 1.5f, 0.0f, -18.0f + (i / 10) * 1.5f}));
    const glm::vec3 goal(15.0f, 0.0f, 12.0f);
    for (int frame = 0; frame < 60 * 20; ++frame) {
        crowd.setFocus({std::sin(frame * 0.01f) * 15.0f, 0.0f, 0.0f});
        crowd.update(kDt);
        for (size_t i = 0; i < agents.size(); ++i) {
            const engine::AgentId id = agents[i];
            engine::NavCrowd::Motion m;
            ASSERT_TRUE(crowd.motion(id, m));
            ASSERT_TRUE(finite(m.position) && finite(m.velocity));
            (void)crowd.remainingDistance(id);
            (void)crowd.hasPath(id);
            (void)crowd.detailed(id);
            if (i % 3 == 0) crowd.setDestination(id, goal + glm::vec3(static_cast<float>(i % 5), 0.0f, 0.0f));
            if (i % 3 == 1 && frame % 120 == 0)
                crowd.setDestination(id, {-10.0f, 0.0f, 15.0f - static_cast<float>(i % 7)});
            if (i % 3 == 2 && frame % 90 == int(i % 90)) crowd.setStopped(id, !crowd.isStopped(id));
            if (i % 11 == 0 && frame % 200 == 0) crowd.setSpeed(id, 2.0f + static_cast<float>(frame % 3));
            if (i % 13 == 1 && frame % 150 == 0) crowd.setVelocity(id, glm::vec3(0.0f));
        }
        if (frame % 100 == 50) crowd.teleport(agents[1], {-5.0f, 0.0f, -15.0f});
        if (frame % 100 == 75) {
            crowd.remove(agents[4]);
            agents[4] = crowd.add({-17.0f, 0.0f, 17.0f});
            ASSERT_TRUE(agents[4].valid());
        }
        if (frame % 130 == 10) crowd.setEnabled(agents[7], !crowd.isEnabled(agents[7]));
    }
    crowd.finish();
    int arrived = 0, sent = 0;
    for (size_t i = 0; i < agents.size(); i += 3) {
        ++sent;
        const glm::vec3 p = crowd.position(agents[i]);
        if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(goal.x + static_cast<float>(i % 5), goal.z)) < 3.0f) ++arrived;
    }
    EXPECT_GE(arrived, sent * 3 / 4) << "of " << sent << " agents sent to the goal";
    for (engine::AgentId id : agents) {
        const glm::vec3 p = crowd.position(id);
        const auto near = mesh->nearestPoint(p, 1.0f);
        ASSERT_TRUE(near.found);
        EXPECT_LT(glm::distance(near.point, p), 0.3f) << "on the mesh";
    }
}

}  // namespace
