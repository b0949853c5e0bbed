#pragma once
// Walks its navigation agent between random points of the mesh around where it started (the
// demo's animals). Stops for good once its Target dies.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace fpskit {

class PatrolAgent : public engine::Component {
public:
    float patrolRadius = 20.f;   // metres around the start point
    float maxLegSeconds = 15.f;  // seconds before a new point is picked even if this one is not reached
    float arriveDistance = 1.f;  // metres

    void onStart() override;
    void onFrame() override;

private:
    glm::vec3 home_{0.f};
    float legTime_ = 0.f;
    bool hasLeg_ = false;
};

}  // namespace fpskit
