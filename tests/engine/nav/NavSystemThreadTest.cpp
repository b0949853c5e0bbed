// Waiting destination searches made on the system's own thread while the frame goes on, for
// ThreadSanitizer: the answers are the ones the frame would have found itself.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/nav/NavSystem.h"
#include "tests/engine/nav/NavTestLevels.h"

namespace {

using engine::NavMeshAgent;

// Game code asking in its frame hook, as a herd whose patrol timers run out does.
class Asker : public engine::Component {
public:
    std::function<void()> ask;
    void onFrame() override {
        if (ask) std::exchange(ask, nullptr)();
    }
};

TEST(NavSystemThread, SearchesAheadAnswerAsTheFrameWouldWhileItUsesTheMesh) {
    engine::Log::setEcho(false);
    engine::World world;
    auto& nav = world.system<engine::NavSystem>();
    nav.searchesPerFrame = 3;  // most requests wait, and are searched ahead
    auto mesh = engine::NavMesh::build(navtest::walled(), navtest::settings());
    ASSERT_TRUE(mesh);
    nav.setMesh(std::move(*mesh), {});
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 24; ++i) {
        auto* o = world.createUnborn("Agent");
        o->transform().localPosition = {-15.f + 1.3f * static_cast<float>(i), 0.f, -15.f};
        agents.push_back(o->addComponent<NavMeshAgent>());
        world.enter(o);
    }
    world.step(1.0 / 60);
    // Far above or below the ground, so that each search walks several tiles.
    auto target = [](int i, int round) {
        const float x = -16.f + static_cast<float>((i * 7 + round * 5) % 33);
        const float z = -16.f + static_cast<float>((i * 11 + round * 3) % 33);
        return glm::vec3(x, (i + round) % 2 ? 6.f : -5.f, z);
    };
    constexpr float kReach = 12.f;
    std::vector<glm::vec3> asked(agents.size());
    for (int round = 0; round < 6; ++round) {
        for (size_t i = 0; i < agents.size(); ++i) {
            asked[i] = target(static_cast<int>(i), round);
            agents[i]->setDestinationNear(asked[i], kReach);
        }
        for (int frame = 0; frame < 12; ++frame) {
            world.step(1.0 / 60);
            if (round == 2 && frame == 0) {
                // A request searched ahead and then superseded: its answer goes to nobody.
                asked[7] = target(7, 11);
                agents[7]->setDestinationNear(asked[7], kReach);
            }
            if (round == 3 && frame == 0) {
                // Replaced while searches wait and some run; the same ground, so the same answers.
                // Agents rejoin without their destinations: those answered already ask again.
                auto again = engine::NavMesh::build(navtest::walled(), navtest::settings());
                ASSERT_TRUE(again);
                nav.setMesh(std::move(*again), {});
                for (size_t i = 0; i < agents.size(); ++i)
                    if (!agents[i]->destinationPending()) agents[i]->setDestinationNear(asked[i], kReach);
            }
            // The frame's own queries meanwhile, on the same mesh.
            const engine::NavHit near = engine::NavMeshQuery::samplePosition(asked[static_cast<size_t>(frame)], kReach);
            EXPECT_TRUE(near.found);
        }
        for (size_t i = 0; i < agents.size(); ++i) {
            ASSERT_FALSE(agents[i]->destinationPending()) << "round " << round << ", agent " << i;
            const engine::NavHit expected = engine::NavMeshQuery::samplePosition(asked[i], kReach);
            ASSERT_TRUE(expected.found);
            EXPECT_LT(glm::distance(agents[i]->destination(), expected.point), 1e-4f)
                << "round " << round << ", agent " << i;
        }
    }
    // Asked inside a frame: the waiting ones are searched from the frame's end on.
    auto* asker = world.createObject("Asker")->addComponent<Asker>();
    asker->ask = [&] {
        for (size_t i = 0; i < agents.size(); ++i) {
            asked[i] = target(static_cast<int>(i), 20);
            agents[i]->setDestinationNear(asked[i], kReach);
        }
    };
    for (int frame = 0; frame < 12; ++frame) world.step(1.0 / 60);
    for (size_t i = 0; i < agents.size(); ++i) {
        ASSERT_FALSE(agents[i]->destinationPending()) << "agent " << i;
        const engine::NavHit expected = engine::NavMeshQuery::samplePosition(asked[i], kReach);
        EXPECT_LT(glm::distance(agents[i]->destination(), expected.point), 1e-4f) << "agent " << i;
    }
    // Destroyed while its search waits, and the system itself going with searches under way.
    agents[5]->setDestinationNear(target(5, 9), kReach);
    for (NavMeshAgent* a : agents) a->setDestinationNear(target(1, 7), kReach);
    world.destroyNow(&agents[7]->object());
    world.step(1.0 / 60);
}

}  // namespace
