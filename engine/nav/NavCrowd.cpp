#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/BackgroundJob.h"
#include "engine/core/Log.h"
#include "engine/nav/NavDetour.h"

namespace engine {

namespace {

using nav_detail::finite;

struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// A target within this of the one being followed is merged into the current path instead of
// planning a new one; chasing a moving player then costs almost nothing per frame.
constexpr float kAdjustTolerance = 0.05f;  // metres
// An unreachable target is re-planned at most this often unless it moves farther than kReplanMove.
constexpr float kReplanInterval = 1.0f;  // seconds
constexpr float kReplanMove = 1.0f;      // metres
constexpr uint32_t kVisibilityEvery = 4;  // crowd steps between an agent's path shortcut checks
constexpr int kMaxSteps = 4;  // crowd steps one update may take; a longer stall is dropped
// The crowd ticks twice per step and a far agent walks at a third of the step rate (10 Hz at 30),
// so that no tick pays for the whole crowd. A small crowd steps its near agents on even ticks and a
// third of the far ones on each odd tick. A crowd that steps on its own thread sets the frame by
// its slower tick, so it balances them: each tick steps half the near agents and a sixth of the far.
constexpr int kFarGroups = 3;
constexpr int kBalancedFarGroups = 2 * kFarGroups;  // far groups of a balanced crowd, one per tick
constexpr float kFarCell = 16.0f;  // metres; far agents are grouped by cell, so neighbours step together

// The step's own part of a slot: while a threaded step runs only it touches these.
struct Sim {
    glm::vec3 previous{0.0f};  // where the last fixed step started
    bool far = false;           // beyond the detail radius at the last step
    int group = 0;              // which ticks step it: near agents 0 or 1 (half), far ones 2 + group by place
    uint32_t stepTick = 0;      // the crowd's tick count right after the agent's last step
    float stepDt = 0.0f;        // seconds that step simulated
    bool stopped = false;       // as the crowd last heard
    bool resting = false;       // left out of the tick being stepped (its crowd agent inactive)
};

// What callers see of an agent in the crowd, copied after each step and each change, so that
// reading it never touches a crowd that a step may be moving.
struct View {
    glm::vec3 previous{0.0f};
    glm::vec3 now{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 target{0.0f};  // the crowd's own target
    uint32_t stepTick = 0;
    float stepDt = 0.0f;
    bool far = false;
    unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
    bool replanning = false;  // a new destination waits for the next step
    bool lastIsEnd = false;   // the last corner is the end of the path
    int corners = 0;
    float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3] = {};
};

struct Slot {
    // What the step's walk over every slot reads comes first, in one cache line.
    uint32_t generation = 1;
    bool live = false;
    int crowdIndex = -1;  // -1 while disabled
    Sim sim;
    AgentParams params;   // a running step reads radius and steering flags; only speed changes later
    glm::vec3 position{0.0f};  // kept while out of the crowd
    bool enabled = true;
    bool stopped = false;
    bool hasTarget = false;
    glm::vec3 target{0.0f};
    dtPolyRef targetRef = 0;
    glm::vec3 requested{0.0f};  // target of the last full path request
    float requestTime = -1e9f;  // crowd clock at that request
    View view;
};

// A change made while a step runs, made to the crowd when it is done.
enum class Change : uint8_t { Retarget, Stop, Release, Speed, Halt, Velocity, Clear, Teleport };
struct PendingChange {
    uint32_t slot = 0;
    uint32_t generation = 0;
    Change change = Change::Retarget;
    glm::vec3 value{0.0f};  // where it halts (Stop, Halt) or goes (Teleport), or the velocity (Velocity)
};

// One tick of the crowd: which agents step, for how long, and the counts right after it. Near and
// far agents step for different times, so a tick that has both steps the crowd twice.
struct Tick {
    bool all = false;   // every agent, stepping once per update
    int nearHalf = -1;  // near agents of this half step (kBothHalves: all of them); -1: none
    int farGroup = -1;   // far agents whose group is this modulo farGroups step; -1: none
    int farGroups = kBalancedFarGroups;
    float nearDt = 0.0f;
    float farDt = 0.0f;
    uint32_t ticksAfter = 0;
    uint32_t steps = 0;
};
constexpr int kBothHalves = 2;

// What an agent does in the tick's near (far = false) or far part.
enum class Part : uint8_t { Steps, Stands, Absent };
Part partIn(int group, const Tick& t, bool far) {
    if (far != (group >= 2)) return Part::Absent;
    // The other half of the near agents stands where its last step left it, so that the half
    // stepping still steers round and pushes against it.
    if (!far) return t.nearHalf == kBothHalves || group == t.nearHalf ? Part::Steps : Part::Stands;
    return (group - 2) % t.farGroups == t.farGroup ? Part::Steps : Part::Absent;
}

std::string str(glm::vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

bool paramsValid(const AgentParams& p) {
    auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    return ok(p.radius) && p.radius > 0.0f && ok(p.height) && p.height > 0.0f && ok(p.speed) && ok(p.acceleration) &&
           ok(p.separationWeight);
}


}  // namespace

struct NavCrowd::Impl {
    const NavMesh::Impl* mesh = nullptr;
    CrowdSettings settings;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    std::unique_ptr<dtNavMeshQuery, nav_detail::QueryDeleter> query;  // for target moves
    dtQueryFilter filter = nav_detail::allAreasFilter();
    int capacity = 0;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    int live = 0;
    float clock = 0.0f;
    float step = 0.0f;     // seconds per crowd step; 0 = one step per update
    float pending = 0.0f;  // seconds not yet simulated
    uint32_t steps = 0;
    uint32_t ticks = 0;
    bool hasFocus = false;
    glm::vec3 focus{0.0f};

    // The step's own, untouched by callers while it runs: its plan, focus and scratch lists.
    std::vector<Tick> plan;
    bool stepHasFocus = false;
    glm::vec3 stepFocus{0.0f};
    std::vector<Slot*> resting;  // slots left out of some part of a tick's step
    std::vector<int> standing;  // crowd indices seen by a tick's step but not moved by it
    std::vector<Slot*> ticked;  // slots stepped in a tick
    std::vector<Slot*> moved;   // slots stepped by the whole step, to be shown when it is done
    bool planned = false;       // a step was started and is not yet shown
    // The clock as the shown positions stand: the last shown step's tick count and leftover time.
    uint32_t shownTicks = 0;
    float shownPending = 0.0f;
    uint32_t plannedTicks = 0;
    float plannedPending = 0.0f;
    std::vector<PendingChange> changes;  // made while a step ran, in order
    BackgroundJob worker;                // last: it ends first, before what a step reads

    ~Impl() { worker.wait(); }

    bool stepping() const { return worker.running(); }

    // How far the agent is shown between where its last step started and where it ended.
    float alphaOf(const View& v) const {
        if (step <= 0.0f || v.stepDt <= 0.0f) return 1.0f;
        const float since = static_cast<float>(shownTicks - v.stepTick) * step * 0.5f + shownPending;
        return std::clamp(since / v.stepDt, 0.0f, 1.0f);
    }
    glm::vec3 shown(const Slot& s) const {
        if (s.crowdIndex < 0) return s.position;
        return s.view.previous + (s.view.now - s.view.previous) * alphaOf(s.view);
    }
    // Which ticks step the agent next: near ones every step (in a balanced crowd every other tick
    // by half), far ones by the cell they stand in.
    static int groupOf(const Slot& s, const dtCrowdAgent& ag) {
        // Halves by a hash of the index, not its parity: agents made in a regular order would
        // otherwise fill one half.
        if (!s.sim.far) return static_cast<int>((static_cast<uint32_t>(s.crowdIndex) * 0x9E3779B1u) >> 31);
        const auto cx = static_cast<int64_t>(std::floor(ag.npos[0] / kFarCell));
        const auto cz = static_cast<int64_t>(std::floor(ag.npos[2] / kFarCell));
        const int64_t g = (cx + 2 * cz) % kBalancedFarGroups;
        return 2 + static_cast<int>(g < 0 ? g + kBalancedFarGroups : g);
    }

    // Steering and step group for an agent that entered the crowd or got new parameters.
    void place(Slot& s) const {
        dtCrowdAgent& ag = *crowd->getEditableAgent(s.crowdIndex);
        applyDetail(s, ag);
        s.sim.group = groupOf(s, ag);
    }

    // Sets the agent's steering for its next step: full near the focus, path following far from it.
    void applyDetail(Slot& s, dtCrowdAgent& ag) const {
        if (!stepHasFocus) {
            s.sim.far = false;
        } else {
            const float dx = ag.npos[0] - stepFocus.x, dz = ag.npos[2] - stepFocus.z;
            const float d2 = dx * dx + dz * dz;
            const float r = settings.detailRadius;
            // A band between the two radii keeps an agent from flickering at the edge.
            if (s.sim.far && d2 < r * r) s.sim.far = false;
            else if (!s.sim.far && d2 > 1.21f * r * r) s.sim.far = true;
        }
        const float radius = std::min(s.params.radius, settings.maxAgentRadius);
        unsigned char flags = ag.params.updateFlags;
        constexpr unsigned char kSteer = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        flags &= static_cast<unsigned char>(~kSteer);
        if (!s.sim.far) {
            // A stopped agent plans no way around anyone; it is still pushed apart from others.
            if (s.params.avoidance && !s.sim.stopped) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            if (s.params.separation) flags |= DT_CROWD_SEPARATION;
        }
        ag.params.updateFlags = flags;
        ag.params.collisionQueryRange = radius * (s.sim.far ? 2.0f : 8.0f);
    }

    // Copies what callers read of the agent; only while no step runs.
    void refresh(Slot& s) const {
        View& v = s.view;
        v.replanning = false;
        if (s.crowdIndex < 0) {
            v.previous = v.now = s.position;
            v.velocity = glm::vec3(0.0f);
            v.stepDt = 0.0f;
            v.targetState = DT_CROWDAGENT_TARGET_NONE;
            v.corners = 0;
            return;
        }
        const dtCrowdAgent& ag = *crowd->getAgent(s.crowdIndex);
        v.previous = s.sim.previous;
        v.now = glm::vec3(ag.npos[0], ag.npos[1], ag.npos[2]);
        v.velocity = glm::vec3(ag.vel[0], ag.vel[1], ag.vel[2]);
        v.target = glm::vec3(ag.targetPos[0], ag.targetPos[1], ag.targetPos[2]);
        v.stepTick = s.sim.stepTick;
        v.stepDt = s.sim.stepDt;
        v.far = s.sim.far;
        v.targetState = ag.targetState;
        v.corners = std::clamp(ag.ncorners, 0, DT_CROWDAGENT_MAX_CORNERS);
        std::copy_n(ag.cornerVerts, v.corners * 3, v.cornerVerts);
        v.lastIsEnd = v.corners > 0 && (ag.cornerFlags[v.corners - 1] & DT_STRAIGHTPATH_END);
    }

    // Many agents chase the same point each frame; snap it once.
    bool cacheValid = false;
    glm::vec3 cacheIn{0.0f};
    float cacheDistance = 0.0f;
    dtPolyRef cacheRef = 0;
    glm::vec3 cacheOut{0.0f};

    bool makeCrowd(int cap, std::unique_ptr<dtCrowd, CrowdDeleter>* out) const {
        std::unique_ptr<dtCrowd, CrowdDeleter> c(dtAllocCrowd());
        if (!c || !c->init(cap, settings.maxAgentRadius, mesh->mesh.get())) return false;
        dtObstacleAvoidanceParams p;
        std::memcpy(&p, c->getObstacleAvoidanceParams(0), sizeof p);
        // Sampling patterns from cheapest to best: divisions, rings, depth.
        static const unsigned char quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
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

    Slot* find(AgentId id) {
        if (!id.valid() || id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return s.live && s.generation == id.generation ? &s : nullptr;
    }
    const Slot* find(AgentId id) const { return const_cast<Impl*>(this)->find(id); }

    // Halts the agent at `at`, where it was shown when told to halt.
    void zeroMotion(Slot& s, glm::vec3 at) {
        dtCrowdAgent* ag = agent(s);
        const float p[3] = {at.x, at.y, at.z};
        if (ag->corridor.getPathCount() > 0) {
            ag->corridor.movePosition(p, query.get(), &filter);
            dtVcopy(ag->npos, ag->corridor.getPos());
        }
        s.sim.previous = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        ag->desiredSpeed = 0.0f;
    }

    dtCrowdAgent* agent(const Slot& s) const {
        return s.crowdIndex >= 0 ? crowd->getEditableAgent(s.crowdIndex) : nullptr;
    }

    dtPolyRef snap(glm::vec3 p, float distance, glm::vec3* out) {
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

    dtCrowdAgentParams detourParams(const AgentParams& a) const {
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof p);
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

    // Takes an agent over into another crowd as it stands: place, speeds, path and target. False
    // if its path cannot come along (off a mesh link), and it must plan again.
    static bool carryOver(const dtCrowdAgent& from, dtCrowdAgent& to) {
        dtVcopy(to.vel, from.vel);
        dtVcopy(to.dvel, from.dvel);
        dtVcopy(to.nvel, from.nvel);
        to.desiredSpeed = from.desiredSpeed;
        if (from.state != DT_CROWDAGENT_STATE_WALKING || from.corridor.getPathCount() <= 0) return false;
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

    // Rebuilds the crowd a quarter larger; agents keep their places, speeds, paths and
    // destinations. Each step walks the crowd's whole capacity several times over, so it grows
    // by little, and taking the paths along spares every agent a new path search.
    bool grow() {
        const int cap = capacity + std::max(capacity / 4, 16);
        std::unique_ptr<dtCrowd, CrowdDeleter> bigger;
        if (!makeCrowd(cap, &bigger)) return false;
        std::vector<int> movedTo(slots.size(), -1);
        std::vector<char> replan(slots.size(), 0);
        for (size_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            if (!s.live || s.crowdIndex < 0) continue;
            const dtCrowdAgent* old = crowd->getAgent(s.crowdIndex);
            const dtCrowdAgentParams p = detourParams(s.params);
            movedTo[i] = bigger->addAgent(old->npos, &p);
            if (movedTo[i] < 0) return false;
            replan[i] = !carryOver(*old, *bigger->getEditableAgent(movedTo[i]));
        }
        crowd = std::move(bigger);
        capacity = cap;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (movedTo[i] < 0) continue;
            slots[i].crowdIndex = movedTo[i];
            place(slots[i]);
        }
        for (size_t i = 0; i < slots.size(); ++i) {
            Slot& s = slots[i];
            if (s.live && s.crowdIndex >= 0 && s.hasTarget && !s.stopped && replan[i]) request(s);
            if (s.live) refresh(s);
        }
        return true;
    }

    bool enter(Slot& s, glm::vec3 pos) {
        const dtCrowdAgentParams p = detourParams(s.params);
        const float at[3] = {pos.x, pos.y, pos.z};
        int idx = crowd->addAgent(at, &p);
        if (idx < 0 && grow()) idx = crowd->addAgent(at, &p);
        if (idx < 0) return false;
        s.crowdIndex = idx;
        s.sim.previous = pos;
        s.sim.stepDt = 0.0f;
        s.sim.stopped = s.stopped;
        place(s);
        if (s.hasTarget && !s.stopped) request(s);
        refresh(s);
        return true;
    }

    void leave(Slot& s) {
        if (s.crowdIndex < 0) return;
        const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
        s.position = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
        crowd->removeAgent(s.crowdIndex);
        s.crowdIndex = -1;
        refresh(s);
    }

    // A fresh path search toward the slot's target.
    void request(Slot& s) {
        const float t[3] = {s.target.x, s.target.y, s.target.z};
        crowd->requestMoveTarget(s.crowdIndex, s.targetRef, t);
        s.requested = s.target;
        s.requestTime = clock;
    }

    // Follows a moved target cheaply when the current path can be stretched to it.
    void retarget(Slot& s) {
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
            default:
                request(s);
                return;
        }
    }

    // Makes a change to the crowd now, or once the running step is done. Either way callers see
    // it at once, as far as it can be known before the crowd has made it.
    void change(Slot& s, Change c, glm::vec3 value = glm::vec3(0.0f)) {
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
                s.view.replanning = s.hasTarget && !s.stopped;
                break;
            case Change::Retarget:
            case Change::Release: s.view.replanning = true; break;
            default: break;
        }
        if (stepping()) {
            changes.push_back({static_cast<uint32_t>(&s - slots.data()), s.generation, c, value});
            return;
        }
        make(s, c, value);
        refresh(s);
    }

    void make(Slot& s, Change c, glm::vec3 value) {
        dtCrowdAgent* ag = agent(s);
        if (!ag) return;
        switch (c) {
            case Change::Retarget:
                if (s.hasTarget && !s.stopped) retarget(s);
                break;
            case Change::Stop:
                s.sim.stopped = true;
                applyDetail(s, *ag);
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
                applyDetail(s, *ag);
                break;
            }
            case Change::Halt:
                crowd->resetMoveTarget(s.crowdIndex);
                zeroMotion(s, value);
                break;
            case Change::Velocity:
                dtVcopy(ag->vel, &value.x);
                break;
            case Change::Clear:
                crowd->resetMoveTarget(s.crowdIndex);
                break;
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

    // Waits for the running step, shows where it left the agents, then makes the changes made
    // meanwhile. Afterwards the crowd is the caller's alone until the next step starts.
    void finishStep() {
        if (!planned) return;
        worker.wait();
        planned = false;
        shownTicks = plannedTicks;
        shownPending = plannedPending;
        for (Slot* s : moved)
            if (s->live) refresh(*s);
        moved.clear();
        for (const PendingChange& c : changes) {
            Slot& s = slots[c.slot];
            if (!s.live || s.generation != c.generation) continue;
            make(s, c.change, c.value);
            refresh(s);
        }
        changes.clear();
        stepHasFocus = hasFocus;
        stepFocus = focus;
    }

    // The step itself: the planned ticks, touching only the crowd and the slots' Sim parts.
    void runPlan() {
        for (const Tick& t : plan) {
            if (t.all) {
                for (Slot& s : slots) {
                    if (!s.live || s.crowdIndex < 0) continue;
                    applyDetail(s, *crowd->getEditableAgent(s.crowdIndex));
                    moved.push_back(&s);
                }
                crowd->update(t.nearDt, nullptr);
                continue;
            }
            resting.clear();
            if (t.nearHalf >= 0) stepPart(t, false, t.nearDt);
            if (t.farGroup >= 0) stepPart(t, true, t.farDt);
            // Back at once: the crowd takes an inactive agent's slot for the next one added.
            for (Slot* s : resting) {
                if (!s->sim.resting) continue;
                crowd->getEditableAgent(s->crowdIndex)->active = true;
                s->sim.resting = false;
            }
        }
    }

    // Steps the tick's near or far agents by dt, the others resting. An agent left out of both
    // parts of a tick is switched off and on once.
    void stepPart(const Tick& t, bool far, float dt) {
        standing.clear();
        ticked.clear();
        const float tick = step * 0.5f;
        for (Slot& s : slots) {
            if (!s.live || s.crowdIndex < 0) continue;
            const Part part = partIn(s.sim.group, t, far);
            if (part == Part::Absent && s.sim.resting) continue;
            dtCrowdAgent* ag = crowd->getEditableAgent(s.crowdIndex);
            if (s.sim.resting) {
                ag->active = true;
                s.sim.resting = false;
            }
            if (part == Part::Stands && ag->state == DT_CROWDAGENT_STATE_WALKING) {
                // Every pass of the step but the neighbour search skips an agent that is not walking.
                standing.push_back(s.crowdIndex);
                ag->state = DT_CROWDAGENT_STATE_INVALID;
                continue;
            }
            if (part != Part::Steps) {
                // Out of this tick's step: unseen by it, moved by it not at all.
                resting.push_back(&s);
                s.sim.resting = true;
                ag->active = false;
                continue;
            }
            ticked.push_back(&s);
            // Starts from where it is shown. An agent that changed group steps before its last
            // step is fully shown, and catches up over this one instead of jumping ahead.
            const glm::vec3 now(ag->npos[0], ag->npos[1], ag->npos[2]);
            const float shownPart =
                s.sim.stepDt > 0.0f
                    ? std::min(1.0f, static_cast<float>(t.ticksAfter - s.sim.stepTick) * tick / s.sim.stepDt)
                    : 1.0f;
            s.sim.previous += (now - s.sim.previous) * shownPart;
            // Each agent looks for a shortcut past its next corner every few steps, not every one:
            // the visibility ray casts were a tenth of the crowd's cost.
            const bool look = (static_cast<uint32_t>(s.crowdIndex) + t.steps) % kVisibilityEvery == 0;
            ag->params.updateFlags = look ? (ag->params.updateFlags | DT_CROWD_OPTIMIZE_VIS)
                                          : (ag->params.updateFlags & ~DT_CROWD_OPTIMIZE_VIS);
        }
        crowd->update(dt, nullptr);
        for (int index : standing) crowd->getEditableAgent(index)->state = DT_CROWDAGENT_STATE_WALKING;
        // Near or far, and so when it steps next, is settled where the step left it.
        for (Slot* s : ticked) {
            dtCrowdAgent* ag = crowd->getEditableAgent(s->crowdIndex);
            s->sim.stepTick = t.ticksAfter;
            s->sim.stepDt = dt;
            applyDetail(*s, *ag);
            s->sim.group = groupOf(*s, *ag);
            moved.push_back(s);
        }
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, const CrowdSettings& settings) : impl_(std::make_unique<Impl>()) {
    impl_->mesh = mesh.impl_.get();
    impl_->settings = settings;
    impl_->settings.maxAgentRadius = std::isfinite(settings.maxAgentRadius) && settings.maxAgentRadius > 0.0f
                                         ? settings.maxAgentRadius
                                         : CrowdSettings{}.maxAgentRadius;
    impl_->capacity = std::max(1, settings.initialCapacity);
    impl_->step = std::isfinite(settings.stepRate) && settings.stepRate > 0.0f ? 1.0f / settings.stepRate : 0.0f;
    impl_->query.reset(dtAllocNavMeshQuery());
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh->mesh.get(), 256)) ||
        !impl_->makeCrowd(impl_->capacity, &impl_->crowd)) {
        throw std::bad_alloc();  // only allocation can fail here
    }
}

NavCrowd::~NavCrowd() = default;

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
    const uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.params = params;
    s.position = snapped;
    if (!impl_->enter(s, snapped)) {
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
    s->generation = s->generation == UINT32_MAX ? 1 : s->generation + 1;
    impl_->freeSlots.push_back(id.index);
    --impl_->live;
}

bool NavCrowd::contains(AgentId id) const { return impl_->find(id) != nullptr; }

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
    s->stopped = stopped;
    if (stopped) impl_->change(*s, Change::Stop, impl_->shown(*s));
    else impl_->change(*s, Change::Release);
    return true;
}

bool NavCrowd::isStopped(AgentId id) const {
    const Slot* s = impl_->find(id);
    return s && s->stopped;
}

bool NavCrowd::setEnabled(AgentId id, bool enabled) {
    Slot* s = impl_->find(id);
    if (!s) return false;
    if (s->enabled == enabled) return true;
    impl_->finishStep();
    if (enabled) {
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

void NavCrowd::prefetch(AgentId id) const {
    if (id.index >= impl_->slots.size()) return;
    const char* s = reinterpret_cast<const char*>(&impl_->slots[id.index]);
    __builtin_prefetch(s);
    __builtin_prefetch(s + offsetof(Slot, params));
    __builtin_prefetch(s + offsetof(Slot, view));
    __builtin_prefetch(s + offsetof(Slot, view) + 64);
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

void NavCrowd::update(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) return;
    Impl& m = *impl_;
    m.finishStep();
    m.clock += dt;
    m.plan.clear();
    if (m.step <= 0.0f) {
        Tick all;
        all.all = true;
        all.nearDt = dt;
        m.plan.push_back(all);
    } else {
        // At most a few steps per call: a long stall is dropped rather than caught up on.
        const float tick = m.step * 0.5f;
        m.pending = std::min(m.pending + dt, m.step * kMaxSteps);
        const bool balanced = m.settings.threaded && m.live >= m.settings.threadFrom;
        while (m.pending >= tick) {
            const uint32_t t = m.ticks++;
            if (t % 2 == 0) ++m.steps;
            Tick next;
            if (balanced) {
                next.nearHalf = static_cast<int>(t % 2);
                next.farGroup = static_cast<int>(t % kBalancedFarGroups);
                next.farGroups = kBalancedFarGroups;
            } else if (t % 2 == 0) {
                next.nearHalf = kBothHalves;
            } else {
                next.farGroup = static_cast<int>((t / 2) % kFarGroups);
                next.farGroups = kFarGroups;
            }
            next.nearDt = m.step;
            next.farDt = m.step * kFarGroups;
            next.ticksAfter = m.ticks;
            next.steps = m.steps;
            m.plan.push_back(next);
            m.pending -= tick;
        }
    }
    // On the thread, even an update with no tick to step is shown one update late, like the
    // others, so that what is shown never goes back in time.
    m.planned = true;
    m.plannedTicks = m.ticks;
    m.plannedPending = m.pending;
    if (m.settings.threaded && m.live >= m.settings.threadFrom) {
        if (!m.plan.empty()) m.worker.run([&m] { m.runPlan(); });
        return;
    }
    m.runPlan();
    m.finishStep();
}

void NavCrowd::finish() { impl_->finishStep(); }

void NavCrowd::setFocus(glm::vec3 point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return;
    impl_->hasFocus = true;
    impl_->focus = point;
    if (!impl_->stepping()) {
        impl_->stepHasFocus = true;
        impl_->stepFocus = point;
    }
}

void NavCrowd::clearFocus() {
    impl_->hasFocus = false;
    if (!impl_->stepping()) impl_->stepHasFocus = false;
}

bool NavCrowd::detailed(AgentId id) const {
    const Slot* s = impl_->find(id);
    return s && !s->view.far;
}

int NavCrowd::size() const { return impl_->live; }
int NavCrowd::capacity() const { return impl_->capacity; }

}  // namespace engine
