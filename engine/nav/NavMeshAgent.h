#pragma once
// Moves its object over the scene's navigation mesh toward a destination, steering round other
// agents: position from the mesh, yaw turned toward the movement. Radius, height and
// acceleration are read when the agent joins the crowd; speed every frame.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavCrowd.h"

namespace engine {

class NavSystem;
struct NavHit;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;            // m/s, top speed
    float acceleration = 8.f;      // m/s²
    float angularSpeed = 360.f;    // deg/s, turning toward the movement
    float radius = 0.5f;           // metres
    float height = 2.f;            // metres
    float stoppingDistance = 0.f;  // metres short of the destination where it halts

    // Snaps the target onto the mesh (within 5 m); false when refused (off the mesh, no mesh,
    // disabled): the agent keeps its previous destination. Calling it every frame is cheap.
    bool setDestination(glm::vec3 target);
    // Heads for the mesh point nearest `point` within maxDistance, as
    // setDestination(NavMeshQuery::samplePosition(point, maxDistance).point) would. The system
    // makes a bounded number of these searches per frame (NavSystem::searchesPerFrame); past that,
    // requests wait their turn in call order, a frame or a few, the agent keeping its previous
    // destination meanwhile. So a herd choosing new destinations together spreads the cost over
    // frames. A later setDestination, setVelocity(0) or warp supersedes a waiting request.
    void setDestinationNear(glm::vec3 point, float maxDistance);
    bool destinationPending() const { return nearPending_; }  // a request waits for its search
    glm::vec3 destination() const;                            // the snapped target; the object's position without one
    bool isStopped() const;
    // A stopped agent halts at once but keeps its destination for when it is released.
    void setStopped(bool stopped);
    glm::vec3 velocity() const;  // m/s; exactly zero when halted
    // Zero halts at once and drops the destination; other values override the current velocity.
    void setVelocity(glm::vec3 velocity);
    void setSpeed(float metresPerSecond);
    // Metres along the path to the destination; 0 without one.
    float remainingDistance() const;
    bool hasPath() const;
    // Moves the agent to the mesh point nearest `position` (within 10 m); the destination is kept.
    void warp(glm::vec3 position);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class NavSystem;
    NavCrowd* crowd() const;
    void halt();
    void searchNear(glm::vec3 point, float maxDistance);  // the search, then the destination
    // The destination a search found, with the crowd's own snap of it if made already.
    void takeNear(const NavHit& hit, const NavCrowd::Snapped* snapped = nullptr);
    bool setDestination(glm::vec3 target, const NavCrowd::Snapped* snapped);
    void turn(glm::vec3 velocity, float dt);

    NavSystem* system_ = nullptr;
    AgentId id_{};
    // What its crowd slot holds as stopped: only setStopped changes it and a new slot starts
    // moving, so game code that says "go on" every frame costs no crowd look-up.
    bool crowdStopped_ = false;
    int activeSlot_ = -1;  // index in the system's list of enabled agents
    bool hasDestination_ = false;
    glm::vec3 destination_{0.f};
    bool arrived_ = false;  // reached it and halted; the destination is kept
    bool haveRequest_ = false;
    glm::vec3 lastRequest_{0.f};  // the last setDestination argument and its answer
    bool lastAnswer_ = false;
    glm::vec3 writtenPosition_{0.f};  // where the crowd last put the object
    // Facing the way it walks, unturned by anyone since: the same velocity needs no new turn.
    bool faced_ = false;
    glm::vec3 facedVelocity_{0.f};
    glm::quat facedRotation_{1.f, 0.f, 0.f, 0.f};
    bool joinWarned_ = false;
    // A setDestinationNear waits in the system's queue, which holds its point; the serial tells
    // the queue's entry for it from those that a later call superseded.
    bool nearPending_ = false;
    uint32_t nearSerial_ = 0;
};

}  // namespace engine
