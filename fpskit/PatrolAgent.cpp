/*
 * Sends an agent from one random point around its starting place to the next, and sets the walk
 * animation from its actual speed. A dead target or a disabled agent gets no new orders.
 */
#include "fpskit/PatrolAgent.h"

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshQuery.h"
#include "fpskit/Target.h"

namespace fpskit {

void PatrolAgent::onStart() { home_ = object().position(); }

void PatrolAgent::onFrame() {
    auto* agent = getComponent<engine::NavMeshAgent>();
    if (!agent || !agent->isActiveAndEnabled()) return;
    if (auto* t = getComponent<Target>(); t && !t->alive()) return;
    if (auto* anim = getComponent<engine::Animator>()) {
        const int walk = anim->paramIndex("walk");
        if (walk >= 0) anim->setBool(walk, glm::length(agent->velocity()) > 0.1f);
    }
    legTime_ += engine::Time::delta();
    const bool arrived = hasLeg_ && agent->remainingDistance() <= arriveDistance;
    // A leg also ends after maxLegSeconds, so an agent that cannot reach its point does not wait
    // there for good.
    if (hasLeg_ && !arrived && legTime_ < maxLegSeconds) return;
    glm::vec3 p = home_ + engine::Random::insideUnitSphere() * patrolRadius;
    // Points are picked at home height, then moved onto the mesh.
    p.y = home_.y;
    const auto hit = engine::NavMeshQuery::samplePosition(p, patrolRadius);
    legTime_ = 0.f;
    // If no point was found, hasLeg_ stays false and the next frame tries again.
    hasLeg_ = hit.found && agent->setDestination(hit.point);
}

namespace {
const engine::Registration<PatrolAgent> reg("PatrolAgent", [](auto& t) {
    t.field("patrolRadius", &PatrolAgent::patrolRadius)
        .field("maxLegSeconds", &PatrolAgent::maxLegSeconds)
        .field("arriveDistance", &PatrolAgent::arriveDistance);
});
}

}  // namespace fpskit
