// The crowd and its slots: making the Detour crowd, growing it, agents entering and leaving it,
// adding and removing them.

#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>

#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "engine/nav/NavCrowdInternal.h"

namespace engine {

using crowd_detail::Slot;
using crowd_detail::str;
using nav_detail::finite;

namespace {

// NaN and infinity fail for every number. Radius and height must be above zero, while speed,
// acceleration and separation weight may be zero. A radius above the crowd's maximum passes here
// and is clamped in detourParams().
bool paramsValid(const AgentParams& p) {
    auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    return ok(p.radius) && p.radius > 0.0f && ok(p.height) && p.height > 0.0f && ok(p.speed) && ok(p.acceleration) &&
           ok(p.separationWeight);
}

}  // namespace

// Builds the crowd in a local pointer and hands it over only once it is fully set up, so on
// failure `out` is untouched and grow() can keep the crowd it has.
bool NavCrowd::Impl::makeCrowd(int cap, std::unique_ptr<dtCrowd, CrowdDeleter>* out) const {
    std::unique_ptr<dtCrowd, CrowdDeleter> c(dtAllocCrowd());
    if (!c || !c->init(cap, settings.maxAgentRadius, mesh->mesh.get())) return false;
    dtObstacleAvoidanceParams p;
    // Starts from Detour's own preset so that the fields not set below keep its values.
    std::memcpy(&p, c->getObstacleAvoidanceParams(0), sizeof p);
    // Sampling patterns from cheapest to best: divisions, rings, depth.
    static const unsigned char quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    // Out-of-range settings take the nearest row: a quality of 7 uses {7, 3, 3}.
    const auto& q = quality[std::clamp(settings.avoidanceQuality, 0, 3)];
    p.velBias = 0.5f;
    p.adaptiveDivs = q[0];
    p.adaptiveRings = q[1];
    p.adaptiveDepth = q[2];
    c->setObstacleAvoidanceParams(0, &p);
    if (dtQueryFilter* f = c->getEditableFilter(0)) *f = nav_detail::allAreasFilter();
    *out = std::move(c);
    return true;
}

// Translates a slot's settings for Detour. Adding, growing and speed changes all go through here,
// so an agent keeps the same flags and ranges whichever way it reached the crowd. Avoidance preset
// 0 and filter 0 are the ones makeCrowd() sets up.
dtCrowdAgentParams NavCrowd::Impl::detourParams(const AgentParams& a) const {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    // The crowd was initialised for this maximum, so larger radii are cut to it, and the ranges
    // below follow the clamped value: a radius of 3 with a limit of 2 gives ranges of 16 m and 60
    // m.
    p.radius = std::min(a.radius, settings.maxAgentRadius);
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    // 8 radii rather than Detour's usual 12: a third cheaper in a dense crowd (measured with
    // nav/crowd) and still wide enough to steer at running speed.
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = a.separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (a.separation) p.updateFlags |= DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Copies an agent's motion and path into its freshly added twin. False means that only the
// velocities came along, because the agent was not walking or had no corridor; grow() then
// requests a new path if the agent still has somewhere to go.
bool NavCrowd::Impl::carryOver(const dtCrowdAgent& from, dtCrowdAgent& to) {
    dtVcopy(to.vel, from.vel);
    dtVcopy(to.dvel, from.dvel);
    dtVcopy(to.nvel, from.nvel);
    to.desiredSpeed = from.desiredSpeed;
    if (from.state != DT_CROWDAGENT_STATE_WALKING || from.corridor.getPathCount() <= 0) return false;
    // reset() sets the position and a one-polygon path; setCorridor() then replaces path and
    // target but leaves the position alone, so both are needed in this order.
    to.corridor.reset(from.corridor.getFirstPoly(), from.npos);
    to.corridor.setCorridor(from.corridor.getTarget(), from.corridor.getPath(), from.corridor.getPathCount());
    dtVcopy(to.npos, from.npos);
    to.ncorners = from.ncorners;
    std::copy_n(from.cornerVerts, DT_CROWDAGENT_MAX_CORNERS * 3, to.cornerVerts);
    std::copy_n(from.cornerFlags, DT_CROWDAGENT_MAX_CORNERS, to.cornerFlags);
    std::copy_n(from.cornerPolys, DT_CROWDAGENT_MAX_CORNERS, to.cornerPolys);
    to.topologyOptTime = from.topologyOptTime;
    to.partial = from.partial;
    to.targetState = from.targetState;
    to.targetRef = from.targetRef;
    dtVcopy(to.targetPos, from.targetPos);
    to.targetReplan = from.targetReplan;
    to.targetReplanTime = from.targetReplanTime;
    // A path search under way belongs to the old crowd's queue: queue it again from here.
    if (to.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        to.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
    return true;
}

// Each step walks the crowd's whole capacity several times over, so it grows by little, and
// taking the paths along spares every agent a new path search.
bool NavCrowd::Impl::grow() {
    // Adds a quarter but at least 16 places: 64 becomes 80, 200 becomes 250, 10 becomes 26.
    const int cap = capacity + std::max(capacity / 4, 16);
    std::unique_ptr<dtCrowd, CrowdDeleter> bigger;
    if (!makeCrowd(cap, &bigger)) return false;
    std::vector<int> movedTo(slots.size(), -1);
    std::vector<char> replan(slots.size(), 0);
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        // Free slots and disabled agents have no place in the old crowd and keep -1 in movedTo. So
        // does the slot whose enter() call caused the growth.
        if (!s.live || s.crowdIndex < 0) continue;
        const dtCrowdAgent* old = crowd->getAgent(s.crowdIndex);
        const dtCrowdAgentParams p = detourParams(s.params);
        movedTo[i] = bigger->addAgent(old->npos, &p);
        // Nothing has been swapped yet, so giving up here leaves the old crowd and every slot's
        // index as they were.
        if (movedTo[i] < 0) return false;
        replan[i] = !carryOver(*old, *bigger->getEditableAgent(movedTo[i]));
    }
    // Destroys the old crowd, so pointers to its agents are dead from here on, and the slots must
    // take their new indices before anything looks an agent up.
    crowd = std::move(bigger);
    capacity = cap;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (movedTo[i] < 0) continue;
        slots[i].crowdIndex = movedTo[i];
        place(slots[i]);
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        // Agents whose path was carried over keep it. A stopped agent asks for nothing now; its
        // path is requested when it is released.
        if (s.live && s.crowdIndex >= 0 && s.hasTarget && !s.stopped && replan[i]) request(s);
        if (s.live) refresh(s);
    }
    return true;
}

// Puts a slot's agent into the crowd at `pos`, which callers have already snapped to the mesh or
// taken from the agent's last place. A full crowd is grown once and the agent tried again. On
// failure the slot still counts as outside the crowd. No step may be running, since this changes
// the crowd and may replace it.
bool NavCrowd::Impl::enter(Slot& s, glm::vec3 pos) {
    const dtCrowdAgentParams p = detourParams(s.params);
    const float at[3] = {pos.x, pos.y, pos.z};
    int idx = crowd->addAgent(at, &p);
    if (idx < 0 && grow()) idx = crowd->addAgent(at, &p);
    if (idx < 0) return false;
    s.crowdIndex = idx;
    // Starting from `pos` itself keeps interpolation from sweeping the agent across the level from
    // where it stood before.
    s.sim.previous = pos;
    s.sim.stepDt = 0.0f;
    s.sim.stopped = s.stopped;
    place(s);
    if (s.hasTarget && !s.stopped) request(s);
    refresh(s);
    return true;
}

void NavCrowd::Impl::leave(Slot& s) {
    if (s.crowdIndex < 0) return;
    const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
    // Kept in the slot because setEnabled() and a failed teleport put the agent back here. The -1
    // below is what the other methods test to see that an agent is outside the crowd.
    s.position = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    crowd->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    refresh(s);
}

NavCrowd::NavCrowd(const NavMesh& mesh, const CrowdSettings& settings) : impl_(std::make_unique<Impl>()) {
    impl_->mesh = mesh.impl_.get();
    impl_->settings = settings;
    impl_->settings.maxAgentRadius = std::isfinite(settings.maxAgentRadius) && settings.maxAgentRadius > 0.0f
                                         ? settings.maxAgentRadius
                                         : CrowdSettings{}.maxAgentRadius;
    impl_->capacity = std::max(1, settings.initialCapacity);
    // Seconds per step: a rate of 30 gives 1/30. A zero, negative or non-finite rate gives 0,
    // which means one step per update().
    impl_->step = std::isfinite(settings.stepRate) && settings.stepRate > 0.0f ? 1.0f / settings.stepRate : 0.0f;
    impl_->query.reset(dtAllocNavMeshQuery());
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh->mesh.get(), 256)) ||
        !impl_->makeCrowd(impl_->capacity, &impl_->crowd)) {
        throw std::bad_alloc();  // only allocation can fail here
    }
}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
NavCrowd::~NavCrowd() = default;

// All input is checked before a slot is touched, so a refused position or parameter set changes
// nothing.
AgentId NavCrowd::add(glm::vec3 position, const AgentParams& params) {
    if (!finite(position)) {
        Log::warn(fmt::format("nav: agent not added, position {} is not finite", str(position)));
        return {};
    }
    if (!paramsValid(params)) {
        Log::warn("nav: agent not added, its radius, height, speed or acceleration is negative or not finite");
        return {};
    }
    glm::vec3 snapped;
    if (!impl_->snap(position, impl_->settings.placementDistance, &snapped)) {
        Log::warn(fmt::format("nav: agent not added, no navigation mesh within {} m of {}",
                              impl_->settings.placementDistance, str(position)));
        return {};
    }
    impl_->finishStep();  // the slots may move
    uint32_t index;
    if (!impl_->freeSlots.empty()) {
        index = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(impl_->slots.size());
        impl_->slots.emplace_back();
    }
    Slot& s = impl_->slots[index];
    // The generation outlives the reset of the slot, so ids of its earlier agents stay stale.
    const uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.params = params;
    s.position = snapped;
    if (!impl_->enter(s, snapped)) {
        // The generation need not change here, since no id for this attempt was handed out.
        impl_->freeSlots.push_back(index);
        Log::warn("nav: agent not added, the crowd could not grow");
        return {};
    }
    s.live = true;
    ++impl_->live;
    return AgentId{index, generation};
}

void NavCrowd::remove(AgentId id) {
    Slot* s = impl_->find(id);
    if (!s) return;
    impl_->finishStep();
    impl_->leave(*s);
    s->live = false;
    // Makes every copy of the old id stale: after {3, 1} is removed, slot 3 holds generation 2.
    // Wrapping goes to 1 because generation 0 marks the null id.
    s->generation = s->generation == UINT32_MAX ? 1 : s->generation + 1;
    impl_->freeSlots.push_back(id.index);
    --impl_->live;
}

bool NavCrowd::contains(AgentId id) const { return impl_->find(id) != nullptr; }

int NavCrowd::size() const { return impl_->live; }
int NavCrowd::capacity() const { return impl_->capacity; }

}  // namespace engine
