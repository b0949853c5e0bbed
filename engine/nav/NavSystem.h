#pragma once
// The world's navigation: the scene's mesh (set by LevelTerrain) and the crowd of its agents.
// beforeFrame moves the crowd by the scaled frame time and writes agents to their objects.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/BackgroundJob.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshQuery.h"

namespace engine {

class NavMeshAgent;

class NavSystem : public WorldSystem {
public:
    NavSystem();
    ~NavSystem() override;

    void beforeFrame(World& world) override;
    void afterFrame(World& world) override;
    static constexpr FramePhase kPhase = FramePhase::Navigation;

    // Replaces the scene's mesh; agents rejoin the new crowd where they stand.
    void setMesh(NavMesh mesh, HandleId owner);
    // Drops the mesh if `owner` set it.
    void clearMesh(HandleId owner);
    const NavMesh* mesh() const { return mesh_.get(); }
    NavCrowd* crowd() { return crowd_.get(); }
    // Where the player stands: agents far from it walk their paths without steering around others.
    void setFocus(glm::vec3 point);

    // Agent side (NavMeshAgent calls these from its hooks).
    void add(NavMeshAgent* a);         // enabled (again)
    void deactivate(NavMeshAgent* a);  // disabled: it stays known but leaves the frame's work
    void remove(NavMeshAgent* a);      // destroyed
    // Searches for NavMeshAgent::setDestinationNear: a frame makes a share of them, the enabled
    // agents over `searchSpread` but never fewer than `searchesPerFrame`, so that a herd choosing
    // new destinations together (a level's animals start their patrol timers in one frame) is
    // spread over about that many frames whatever its size. Each destination costs its search
    // and the first steps of its path search in the crowd's next step.
    int searchesPerFrame = 8;
    int searchSpread = 32;  // frames
    // True: the agent's request `serial` may search now; false: it waits in call order and the
    // system searches for it in a coming frame, before the crowd steps. The waiting ones that the
    // next frame will take are searched on a thread of their own beside the rest of this frame;
    // an answer is a function of the point and the mesh alone, so which thread found it changes
    // nothing.
    bool searchNow(NavMeshAgent& a, uint32_t serial, glm::vec3 point, float maxDistance);

    // Puts the agent into the crowd at the mesh point nearest its object; false without a mesh
    // or with nothing near.
    bool join(NavMeshAgent& a);

private:
    void dropCrowd();
    void prefetchAhead(std::size_t i) const;
    int searchShare() const;
    // Starts searching for the waiting requests the next frame's share will take.
    void searchAhead();
    // Waits for those searches; `keep` false also drops their answers (the mesh is going).
    void finishSearchAhead(bool keep);
    // Takes the answers if the searches are done and returns true. While the thread is still at
    // them it is told to stop after the search in hand, the frame takes the answers already found
    // and searches for the rest itself, and false is returned (the thread stays the thread's until
    // a later frame finds it done).
    bool takeSearchAhead();
    // The answer found ahead for a waiting request, if it was among them.
    struct Ahead;
    const Ahead* foundAhead(glm::vec3 point, float maxDistance);

    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    HandleId owner_{};
    std::vector<NavMeshAgent*> agents_;
    // The enabled ones, which the frame walks; a disabled agent costs nothing per frame.
    std::vector<NavMeshAgent*> active_;
    struct Search {
        NavMeshAgent* agent;
        uint32_t serial;
        glm::vec3 point;
        float maxDistance;
    };
    std::deque<Search> searches_;  // waiting setDestinationNear requests, oldest first
    int searchesLeft_ = 0;         // this frame's share still unused
    bool hasFocus_ = false;
    glm::vec3 focus_{0.0f};
    struct Ahead {
        glm::vec3 point;
        float maxDistance;
        NavHit hit;
        NavCrowd::Snapped snapped;  // the crowd's snap of hit.point, as setDestination makes it
    };
    // Searched by searchJob_ while it runs, then read by the frame in request order.
    std::vector<Ahead> ahead_;
    std::size_t aheadTaken_ = 0;
    std::size_t aheadReady_ = 0;             // the frame may read ahead_[0, aheadReady_)
    std::atomic<std::size_t> aheadDone_{0};  // answers the thread has written, in order
    std::atomic<bool> aheadStop_{false};     // the frame took over: no further searches
    BackgroundJob searchJob_;                // last: it ends first, before the mesh it reads
};

}  // namespace engine
