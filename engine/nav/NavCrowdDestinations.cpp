// Destinations: snapping targets onto the mesh, planning and stretching paths toward them, and
// how far along them an agent has yet to go.

#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowdInternal.h"

namespace engine {

using crowd_detail::Change;
using crowd_detail::Slot;
using crowd_detail::str;
using crowd_detail::View;
using nav_detail::finite;

namespace {

// A target within this of the one being followed is merged into the current path instead of
// planning a new one; chasing a moving player then costs almost nothing per frame.
constexpr float kAdjustTolerance = 0.05f;  // metres
// An unreachable target is re-planned at most this often unless it moves farther than kReplanMove.
constexpr float kReplanInterval = 1.0f;  // seconds
constexpr float kReplanMove = 1.0f;      // metres

}  // namespace

dtPolyRef NavCrowd::Impl::snap(glm::vec3 p, float distance, glm::vec3* out) {
    if (cacheValid && p == cacheIn && distance == cacheDistance) {
        *out = cacheOut;
        return cacheRef;
    }
    glm::vec3 point = p;
    const dtPolyRef ref = nav_detail::closestPolygon(*mesh->query, mesh->filter, p, distance, &point);
    cacheValid = true;
    cacheIn = p;
    cacheDistance = distance;
    cacheRef = ref;
    cacheOut = point;
    *out = point;
    return ref;
}

void NavCrowd::Impl::request(Slot& s) {
    const float t[3] = {s.target.x, s.target.y, s.target.z};
    crowd->requestMoveTarget(s.crowdIndex, s.targetRef, t);
    s.requested = s.target;
    s.requestTime = clock;
}

void NavCrowd::Impl::retarget(Slot& s) {
    dtCrowdAgent* ag = agent(s);
    const float t[3] = {s.target.x, s.target.y, s.target.z};
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            // The pending search reads the target when it runs or finishes.
            ag->targetRef = s.targetRef;
            dtVcopy(ag->targetPos, t);
            return;
        case DT_CROWDAGENT_TARGET_VALID: {
            if (ag->targetRef == s.targetRef && dtVdistSqr(ag->targetPos, t) < 1e-8f) return;
            if (ag->corridor.getPathCount() > 0 && ag->corridor.moveTargetPosition(t, query.get(), &filter)) {
                const float* reached = ag->corridor.getTarget();
                if (dtVdist2D(reached, t) < kAdjustTolerance) {
                    ag->targetRef = ag->corridor.getLastPoly();
                    dtVcopy(ag->targetPos, t);
                    return;
                }
            }
            // Blocked or unreachable: plan again, but not every frame for the same spot.
            if (glm::distance(s.target, s.requested) < kReplanMove && clock - s.requestTime < kReplanInterval) return;
            request(s);
            return;
        }
        default: request(s); return;
    }
}

bool NavCrowd::setDestination(AgentId id, glm::vec3 target) { return setDestination(id, target, nullptr); }

bool NavCrowd::setDestination(AgentId id, glm::vec3 target, const Snapped& snapped) {
    return setDestination(id, target, &snapped);
}

NavCrowd::Snapped NavCrowd::snap(glm::vec3 target) const {
    Snapped out;
    if (!finite(target)) return out;
    out.point = target;
    out.polygon = nav_detail::closestPolygon(*impl_->mesh->query, impl_->mesh->filter, target,
                                             impl_->settings.destinationDistance, &out.point);
    return out;
}

bool NavCrowd::setDestination(AgentId id, glm::vec3 target, const Snapped* known) {
    Slot* s = impl_->find(id);
    if (!s || s->crowdIndex < 0) return false;
    if (!finite(target)) {
        Log::warn(fmt::format("nav: destination {} is not finite; ignored", str(target)));
        return false;
    }
    glm::vec3 snapped;
    const dtPolyRef ref = known ? static_cast<dtPolyRef>(known->polygon)
                                : impl_->snap(target, impl_->settings.destinationDistance, &snapped);
    if (known) snapped = known->point;
    if (!ref) return false;
    s->hasTarget = true;
    s->target = snapped;
    s->targetRef = ref;
    if (!s->stopped) impl_->change(*s, Change::Retarget);
    return true;
}

std::optional<glm::vec3> NavCrowd::destination(AgentId id) const {
    const Slot* s = impl_->find(id);
    if (!s || !s->hasTarget) return std::nullopt;
    return s->target;
}

void NavCrowd::clearDestination(AgentId id) {
    Slot* s = impl_->find(id);
    if (!s) return;
    s->hasTarget = false;
    impl_->change(*s, Change::Clear);
}

bool NavCrowd::hasPath(AgentId id) const {
    const Slot* s = impl_->find(id);
    if (!s || !s->hasTarget) return false;
    if (s->stopped || s->crowdIndex < 0 || s->view.replanning) return true;
    return s->view.targetState != DT_CROWDAGENT_TARGET_FAILED && s->view.targetState != DT_CROWDAGENT_TARGET_NONE;
}

float NavCrowd::remainingDistance(AgentId id) const {
    const Slot* s = impl_->find(id);
    if (!s || !s->hasTarget) return 0.0f;
    const glm::vec3 from = impl_->shown(*s);
    const View& v = s->view;
    if (s->crowdIndex < 0 || s->stopped) return glm::distance(from, s->target);
    if (v.targetState != DT_CROWDAGENT_TARGET_VALID || v.corners == 0) return glm::distance(from, s->target);
    float total = 0.0f;
    glm::vec3 at = from;
    for (int i = 0; i < v.corners; ++i) {
        const glm::vec3 c(v.cornerVerts[i * 3], v.cornerVerts[i * 3 + 1], v.cornerVerts[i * 3 + 2]);
        total += glm::distance(at, c);
        at = c;
    }
    // A path that ends at an older target goes on to the new one.
    if (!v.lastIsEnd || v.replanning) total += glm::distance(at, s->target);
    return total;
}

}  // namespace engine
