#pragma once
// Agents that walk a NavMesh and steer around each other (DetourCrowd underneath).
// Every call takes bad input (a stale id, NaN, a point far from the mesh) without crashing
// and without ever placing an agent off the mesh.

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

namespace engine {

class NavMesh;

// Index plus generation; a removed agent's id goes stale and is refused. Zero is null.
struct AgentId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    friend bool operator==(AgentId, AgentId) = default;
};

struct AgentParams {
    float radius = 0.5f;        // metres
    float height = 2.0f;        // metres
    float speed = 3.5f;         // metres per second, top speed
    float acceleration = 8.0f;  // metres per second squared
    bool avoidance = true;      // steer around other agents
    bool separation = true;     // keep a little apart from neighbours
    float separationWeight = 2.0f;
};

struct CrowdSettings {
    int initialCapacity = 64;          // agents; grows by a quarter whenever it fills up
    float maxAgentRadius = 2.0f;       // metres; larger radii are clamped
    float placementDistance = 10.0f;   // metres an added or teleported agent may be snapped
    float destinationDistance = 5.0f;  // metres a destination may be snapped; farther is refused
    int avoidanceQuality = 0;          // 0 (cheapest) to 3 (best); see nav/crowd for the cost
    // Hz the crowd is simulated at; positions in between are interpolated, so a 60 Hz game pays
    // for half the steps. 0 simulates once per update() with its dt.
    float stepRate = 30.0f;
    // Around the focus (the player) agents steer around each other; beyond this many metres they
    // follow their paths without avoidance or separation and look for neighbours only close by,
    // which is most of a crowd's cost. Without a focus every agent gets the full treatment.
    float detailRadius = 40.0f;  // metres
    // A crowd of `threadFrom` agents or more steps on a thread of its own after update() returns,
    // beside whatever the caller does next. Callers then see the crowd as the previous step left it
    // (one update late) until finish() or the next update shows this one, and changes made
    // meanwhile reach the crowd in order once it is shown (a teleported agent is shown at its new
    // place at once); adding, removing or enabling an agent waits for the step. A smaller crowd
    // steps and shows at once, as without
    // `threaded`: handing it over would cost more than the step, and a game's levels keep their
    // exact behaviour.
    bool threaded = false;
    int threadFrom = 256;  // live agents
};

class NavCrowd {
public:
    // The mesh must outlive the crowd.
    explicit NavCrowd(const NavMesh& mesh, const CrowdSettings& settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Places the agent on the nearest mesh point within placementDistance; returns a null id
    // (and logs why) when the position is not finite or nothing is near.
    AgentId add(glm::vec3 position, const AgentParams& params = {});
    void remove(AgentId id);
    bool contains(AgentId id) const;

    // Snaps the target onto the mesh within destinationDistance. An unreachable or non-finite
    // target is refused (false): the agent keeps its previous destination, or stands.
    // A disabled agent refuses destinations.
    bool setDestination(AgentId id, glm::vec3 target);
    // A target snapped onto the mesh beforehand, as setDestination would snap it. Safe on any
    // thread while the crowd is in use (it reads the mesh only); `polygon` 0: nothing within
    // destinationDistance.
    struct Snapped {
        glm::vec3 point{0.0f};
        uint64_t polygon = 0;
    };
    Snapped snap(glm::vec3 target) const;
    // setDestination with `target` snapped already: the same outcome without the search.
    bool setDestination(AgentId id, glm::vec3 target, const Snapped& snapped);
    std::optional<glm::vec3> destination(AgentId id) const;  // the snapped target, if any
    // Drops the destination; the agent slows to a halt.
    void clearDestination(AgentId id);

    bool setSpeed(AgentId id, float speed);  // metres per second, >= 0
    float speed(AgentId id) const;

    // A stopped agent halts where it is but keeps its destination for when it is released.
    bool setStopped(AgentId id, bool stopped);
    bool isStopped(AgentId id) const;

    // A disabled agent leaves the crowd: it neither moves nor blocks others. Enabling puts it
    // back where it was and resumes its destination.
    bool setEnabled(AgentId id, bool enabled);
    bool isEnabled(AgentId id) const;

    glm::vec3 velocity(AgentId id) const;  // metres per second; zero for a disabled agent
    // Overrides the current velocity. Zero halts the agent this instant and drops its
    // destination, so it does not drift on.
    bool setVelocity(AgentId id, glm::vec3 velocity);

    // On the mesh (between the last two simulated positions when stepping at a fixed rate);
    // the origin for an unknown id.
    glm::vec3 position(AgentId id) const;
    // Moves the agent at once to the mesh point nearest `position` (within placementDistance);
    // refused when nothing is near. Its destination is kept.
    bool teleport(AgentId id, glm::vec3 position);

    // Where it is shown, how fast it goes and whether it is stopped, in one look-up; false for an
    // unknown id.
    struct Motion {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        bool stopped = false;
    };
    bool motion(AgentId id, Motion& out) const;
    // Asks memory for the agent's place ahead of a look-up: a pass over thousands of agents
    // otherwise waits on each one in turn.
    void prefetch(AgentId id) const;

    bool hasPath(AgentId id) const;  // a destination is set and a path toward it exists
    // Metres along the path to the destination (0 without one); past the next few corners
    // it counts straight-line distance, so it may be short on a winding path.
    float remainingDistance(AgentId id) const;

    // Moves every enabled agent by dt seconds; dt <= 0 or not finite moves nothing. Threaded,
    // it first shows the step before if finish() has not, then starts this one.
    void update(float dt);
    // Threaded: waits for the running step and shows its result; otherwise nothing to do.
    void finish();

    // Where the player is: agents near it steer around each other, far ones simply walk.
    void setFocus(glm::vec3 point);
    void clearFocus();
    // Whether the agent steers around others at its last step (near the focus, or no focus).
    bool detailed(AgentId id) const;

    int size() const;      // live agents, enabled or not
    int capacity() const;  // agents the crowd holds before it grows

    struct Impl;

private:
    bool setDestination(AgentId id, glm::vec3 target, const Snapped* known);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
