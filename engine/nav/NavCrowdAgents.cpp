// One agent's settings and what callers read of it. A change is made to the crowd at once, or
// queued behind a running step and shown to callers meanwhile.

#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>

#include <cstddef>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowdInternal.h"

namespace engine {

using crowd_detail::Change;
using crowd_detail::Slot;
using crowd_detail::str;
using nav_detail::finite;

// Brings an agent to rest at `at`. Stop and Halt pass the position callers were being shown, so
// the agent halts where it was seen rather than at a simulated position ahead of it. The agent
// must be in the crowd; make() checks that first.
void NavCrowd::Impl::zeroMotion(Slot& s, glm::vec3 at) {
    dtCrowdAgent* ag = agent(s);
    const float p[3] = {at.x, at.y, at.z};
    if (ag->corridor.getPathCount() > 0) {
        // The corridor moves along the mesh and may end short of the point asked for, so the
        // position is read back from it instead of copying `at`.
        ag->corridor.movePosition(p, query.get(), &filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
    s.sim.previous = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    dtVset(ag->vel, 0, 0, 0);
    // Detour accelerates vel toward nvel, so clearing vel alone could set the agent moving again.
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    ag->desiredSpeed = 0.0f;
}

// Applies a change in two halves. The view that callers read is updated at once; the crowd is
// changed now, or after the running step if there is one. An agent outside the crowd needs
// neither, because enter() reads its parameters, target and stopped flag from the slot when it
// comes back.
void NavCrowd::Impl::change(Slot& s, Change c, glm::vec3 value) {
    if (s.crowdIndex < 0) return;
    switch (c) {
        case Change::Stop:
        case Change::Halt:
            s.view.previous = s.view.now = value;
            s.view.velocity = glm::vec3(0.0f);
            s.view.stepDt = 0.0f;
            break;
        case Change::Velocity: s.view.velocity = value; break;
        case Change::Teleport:
            s.view.previous = s.view.now = value;
            s.view.velocity = glm::vec3(0.0f);
            s.view.stepDt = 0.0f;
            s.view.corners = 0;  // the path is planned again from there
            // A stopped agent plans nothing, even with a destination, until it is released.
            s.view.replanning = s.hasTarget && !s.stopped;
            break;
        case Change::Retarget:
        case Change::Release: s.view.replanning = true; break;
        // Speed and Clear end up here: they leave the shown position and velocity alone and act
        // through the coming steps.
        default: break;
    }
    if (stepping()) {
        // Recorded by index and generation rather than by pointer, so the entry names one agent
        // and not whoever holds the slot.
        changes.push_back({static_cast<uint32_t>(&s - slots.data()), s.generation, c, value});
        return;
    }
    make(s, c, value);
    refresh(s);
}

// Carries out a change on the crowd itself, so no step may be using it. The slot holds the
// caller's latest wishes, which can be newer than a queued change, so the target and stopped flags
// are tested again here: if a destination is set and the agent then stopped during one step, the
// Retarget finds `stopped` set and is skipped.
void NavCrowd::Impl::make(Slot& s, Change c, glm::vec3 value) {
    dtCrowdAgent* ag = agent(s);
    if (!ag) return;
    switch (c) {
        case Change::Retarget:
            if (s.hasTarget && !s.stopped) retarget(s);
            break;
        case Change::Stop:
            s.sim.stopped = true;
            applyDetail(s, *ag);
            // Only Detour's target is dropped. The slot keeps its own, which is what Release
            // requests again.
            crowd->resetMoveTarget(s.crowdIndex);
            zeroMotion(s, value);
            break;
        case Change::Release:
            s.sim.stopped = false;
            applyDetail(s, *ag);
            if (s.hasTarget && !s.stopped) request(s);
            break;
        case Change::Speed: {
            const dtCrowdAgentParams p = detourParams(s.params);
            crowd->updateAgentParameters(s.crowdIndex, &p);
            // updateAgentParameters() replaced the whole parameter set, flags included, so the
            // detail level has to be applied again after it.
            applyDetail(s, *ag);
            break;
        }
        case Change::Halt:
            crowd->resetMoveTarget(s.crowdIndex);
            zeroMotion(s, value);
            break;
        case Change::Velocity: dtVcopy(ag->vel, &value.x); break;
        case Change::Clear: crowd->resetMoveTarget(s.crowdIndex); break;
        case Change::Teleport: {
            // Re-entering resets the path corridor, which must start where the agent now stands.
            leave(s);
            const glm::vec3 was = s.position;
            if (enter(s, value)) s.position = value;
            else enter(s, was);
            break;
        }
    }
}

// Zero is a valid speed. An unchanged value succeeds without queuing anything.
bool NavCrowd::setSpeed(AgentId id, float speed) {
    Slot* s = impl_->find(id);
    if (!s || !std::isfinite(speed) || speed < 0.0f) return false;
    if (s->params.speed == speed) return true;
    s->params.speed = speed;
    impl_->change(*s, Change::Speed);
    return true;
}

float NavCrowd::speed(AgentId id) const {
    const Slot* s = impl_->find(id);
    return s ? s->params.speed : 0.0f;
}

bool NavCrowd::setStopped(AgentId id, bool stopped) {
    Slot* s = impl_->find(id);
    if (!s) return false;
    if (s->stopped == stopped) return true;
    // Must be set before change(), which reads it from the slot.
    s->stopped = stopped;
    if (stopped) impl_->change(*s, Change::Stop, impl_->shown(*s));
    else impl_->change(*s, Change::Release);
    return true;
}

bool NavCrowd::isStopped(AgentId id) const {
    const Slot* s = impl_->find(id);
    return s && s->stopped;
}

// Waits for a running step, because entering and leaving alter the crowd directly instead of being
// queued. The flag flips only on success: an agent that finds no room stays disabled and the call
// returns false.
bool NavCrowd::setEnabled(AgentId id, bool enabled) {
    Slot* s = impl_->find(id);
    if (!s) return false;
    if (s->enabled == enabled) return true;
    impl_->finishStep();
    if (enabled) {
        // The position is the one leave() stored, or a later one if the agent was teleported while
        // disabled.
        if (!impl_->enter(*s, s->position)) return false;
    } else {
        impl_->leave(*s);
    }
    s->enabled = enabled;
    return true;
}

bool NavCrowd::isEnabled(AgentId id) const {
    const Slot* s = impl_->find(id);
    return s && s->enabled;
}

glm::vec3 NavCrowd::velocity(AgentId id) const {
    const Slot* s = impl_->find(id);
    return s && s->crowdIndex >= 0 ? s->view.velocity : glm::vec3(0.0f);
}

bool NavCrowd::setVelocity(AgentId id, glm::vec3 velocity) {
    Slot* s = impl_->find(id);
    if (!s || s->crowdIndex < 0) return false;
    if (!finite(velocity)) {
        Log::warn(fmt::format("nav: velocity {} is not finite; ignored", str(velocity)));
        return false;
    }
    // Compares the squared length, so anything slower than 1e-6 m/s counts as zero. The target is
    // cleared before the change is made, so a Retarget still in the queue finds nothing to plan.
    if (glm::dot(velocity, velocity) < 1e-12f) {
        s->hasTarget = false;
        impl_->change(*s, Change::Halt, impl_->shown(*s));
        return true;
    }
    impl_->change(*s, Change::Velocity, velocity);
    return true;
}

glm::vec3 NavCrowd::position(AgentId id) const {
    Motion m;
    return motion(id, m) ? m.position : glm::vec3(0.0f);
}

bool NavCrowd::teleport(AgentId id, glm::vec3 position) {
    Slot* s = impl_->find(id);
    if (!s) return false;
    if (!finite(position)) {
        Log::warn(fmt::format("nav: teleport to {} is not finite; ignored", str(position)));
        return false;
    }
    glm::vec3 snapped;
    if (!impl_->snap(position, impl_->settings.placementDistance, &snapped)) return false;
    // A disabled agent has no crowd entry to move; setEnabled() will enter it at this point.
    if (s->crowdIndex < 0) {
        s->position = snapped;
        impl_->refresh(*s);
        return true;
    }
    // During a step it is shown there at once and made when the step is done, in order with the
    // other changes, so that pushing an animal out of the player's way does not wait for the crowd.
    impl_->change(*s, Change::Teleport, snapped);
    return true;
}

bool NavCrowd::motion(AgentId id, Motion& out) const {
    const Slot* s = impl_->find(id);
    if (!s) return false;
    out.stopped = s->stopped;
    out.position = impl_->shown(*s);
    out.velocity = s->crowdIndex < 0 ? glm::vec3(0.0f) : s->view.velocity;
    return true;
}

// Only the index is checked, to keep the address inside the slots. A stale id merely fetches
// memory nobody reads, since prefetching changes no state.
void NavCrowd::prefetch(AgentId id) const {
    if (id.index >= impl_->slots.size()) return;
    const char* s = reinterpret_cast<const char*>(&impl_->slots[id.index]);
    __builtin_prefetch(s);
    __builtin_prefetch(s + offsetof(Slot, params));
    __builtin_prefetch(s + offsetof(Slot, view));
    // The view may run on into the next 64-byte cache line, so that one is asked for as well.
    __builtin_prefetch(s + offsetof(Slot, view) + 64);
}

}  // namespace engine
