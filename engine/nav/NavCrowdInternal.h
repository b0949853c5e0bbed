#pragma once
// Internal to engine/nav: the state behind NavCrowd, shared by the crowd's sources. Never include
// this from a header outside the folder; DetourCrowd types stop here.

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/BackgroundJob.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavDetour.h"

namespace engine::crowd_detail {

struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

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
    bool far = false;          // beyond the detail radius at the last step
    int group = 0;             // which ticks step it: near agents 0 or 1 (half), far ones 2 + group by place
    uint32_t stepTick = 0;     // the crowd's tick count right after the agent's last step
    float stepDt = 0.0f;       // seconds that step simulated
    bool stopped = false;      // as the crowd last heard
    bool resting = false;      // left out of the tick being stepped (its crowd agent inactive)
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
    AgentParams params;        // a running step reads radius and steering flags; only speed changes later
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
    int farGroup = -1;  // far agents whose group is this modulo farGroups step; -1: none
    int farGroups = kBalancedFarGroups;
    float nearDt = 0.0f;
    float farDt = 0.0f;
    uint32_t ticksAfter = 0;
    uint32_t steps = 0;
};
constexpr int kBothHalves = 2;

inline std::string str(glm::vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace engine::crowd_detail

namespace engine {

struct NavCrowd::Impl {
    using CrowdDeleter = crowd_detail::CrowdDeleter;
    using Slot = crowd_detail::Slot;
    using View = crowd_detail::View;
    using Change = crowd_detail::Change;
    using PendingChange = crowd_detail::PendingChange;
    using Tick = crowd_detail::Tick;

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
    std::vector<int> standing;   // crowd indices seen by a tick's step but not moved by it
    std::vector<Slot*> ticked;   // slots stepped in a tick
    std::vector<Slot*> moved;    // slots stepped by the whole step, to be shown when it is done
    bool planned = false;        // a step was started and is not yet shown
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
        const auto cx = static_cast<int64_t>(std::floor(ag.npos[0] / crowd_detail::kFarCell));
        const auto cz = static_cast<int64_t>(std::floor(ag.npos[2] / crowd_detail::kFarCell));
        const int64_t g = (cx + 2 * cz) % crowd_detail::kBalancedFarGroups;
        return 2 + static_cast<int>(g < 0 ? g + crowd_detail::kBalancedFarGroups : g);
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

    Slot* find(AgentId id) {
        if (!id.valid() || id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return s.live && s.generation == id.generation ? &s : nullptr;
    }
    const Slot* find(AgentId id) const { return const_cast<Impl*>(this)->find(id); }

    dtCrowdAgent* agent(const Slot& s) const {
        return s.crowdIndex >= 0 ? crowd->getEditableAgent(s.crowdIndex) : nullptr;
    }

    bool makeCrowd(int cap, std::unique_ptr<dtCrowd, CrowdDeleter>* out) const;
    dtCrowdAgentParams detourParams(const AgentParams& a) const;
    // Takes an agent over into another crowd as it stands: place, speeds, path and target. False
    // if its path cannot come along (off a mesh link), and it must plan again.
    static bool carryOver(const dtCrowdAgent& from, dtCrowdAgent& to);
    // Rebuilds the crowd a quarter larger; agents keep their places, speeds, paths and
    // destinations.
    bool grow();
    bool enter(Slot& s, glm::vec3 pos);
    void leave(Slot& s);

    // The nearest mesh point within `distance`, through the one-point cache.
    dtPolyRef snap(glm::vec3 p, float distance, glm::vec3* out);
    // A fresh path search toward the slot's target.
    void request(Slot& s);
    // Follows a moved target cheaply when the current path can be stretched to it.
    void retarget(Slot& s);

    // Makes a change to the crowd now, or once the running step is done. Either way callers see
    // it at once, as far as it can be known before the crowd has made it.
    void change(Slot& s, Change c, glm::vec3 value = glm::vec3(0.0f));
    void make(Slot& s, Change c, glm::vec3 value);
    // Halts the agent at `at`, where it was shown when told to halt.
    void zeroMotion(Slot& s, glm::vec3 at);

    // Waits for the running step, shows where it left the agents, then makes the changes made
    // meanwhile. Afterwards the crowd is the caller's alone until the next step starts.
    void finishStep();
    // The step itself: the planned ticks, touching only the crowd and the slots' Sim parts.
    void runPlan();
    // Steps the tick's near or far agents by dt, the others resting. An agent left out of both
    // parts of a tick is switched off and on once.
    void stepPart(const Tick& t, bool far, float dt);
};

}  // namespace engine
