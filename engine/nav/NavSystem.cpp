#include "engine/nav/NavSystem.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

namespace {
// How far an agent placed off the mesh may be pulled onto it.
constexpr float kJoinSearch = 100.0f;  // metres
// Closer than this to the destination an agent counts as arrived and halts (velocity exactly 0).
constexpr float kArrive = 0.05f;      // metres
constexpr float kStillSpeed = 0.05f;  // m/s: slower than this within a radius of the goal is arrived
}  // namespace

NavSystem::NavSystem() : searchesLeft_(searchesPerFrame) {}

NavSystem::~NavSystem() {
    finishSearchAhead(false);
    for (NavMeshAgent* a : agents_) {
        a->nearPending_ = false;
        a->system_ = nullptr;
        a->id_ = {};
        a->activeSlot_ = -1;
    }
    crowd_.reset();  // before the mesh it walks
}

void NavSystem::dropCrowd() {
    for (NavMeshAgent* a : agents_) a->id_ = {};
    crowd_.reset();
}

void NavSystem::setMesh(NavMesh mesh, HandleId owner) {
    finishSearchAhead(false);
    dropCrowd();
    mesh_ = std::make_unique<NavMesh>(std::move(mesh));
    owner_ = owner;
    CrowdSettings settings;
    settings.threaded = true;  // the crowd steps beside the rest of the frame
    crowd_ = std::make_unique<NavCrowd>(*mesh_, settings);
    if (hasFocus_) crowd_->setFocus(focus_);
    for (NavMeshAgent* a : agents_)
        if (a->isActiveAndEnabled()) join(*a);
}

void NavSystem::setFocus(glm::vec3 point) {
    hasFocus_ = true;
    focus_ = point;
    if (crowd_) crowd_->setFocus(point);
}

void NavSystem::clearMesh(HandleId owner) {
    if (!(owner == owner_)) return;
    finishSearchAhead(false);
    dropCrowd();
    mesh_.reset();
    owner_ = {};
}

void NavSystem::add(NavMeshAgent* a) {
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
    if (a->activeSlot_ < 0) {
        a->activeSlot_ = static_cast<int>(active_.size());
        active_.push_back(a);
    }
    if (!crowd_) return;
    if (crowd_->contains(a->id_)) {
        // Back from disabled: where its object stands now, if that moved meanwhile.
        const glm::vec3 at = a->object().position();
        if (glm::distance(at, a->writtenPosition_) > 1e-3f) crowd_->teleport(a->id_, at);
        crowd_->setEnabled(a->id_, true);
        a->writtenPosition_ = crowd_->position(a->id_);
        a->object().setPosition(a->writtenPosition_);
    } else {
        join(*a);
    }
}

void NavSystem::deactivate(NavMeshAgent* a) {
    const int slot = a->activeSlot_;
    if (slot < 0 || slot >= static_cast<int>(active_.size()) || active_[static_cast<size_t>(slot)] != a) return;
    active_[static_cast<size_t>(slot)] = active_.back();
    active_[static_cast<size_t>(slot)]->activeSlot_ = slot;
    active_.pop_back();
    a->activeSlot_ = -1;
}

void NavSystem::remove(NavMeshAgent* a) {
    deactivate(a);
    if (a->nearPending_) std::erase_if(searches_, [a](const Search& s) { return s.agent == a; });
    a->nearPending_ = false;
    if (crowd_) crowd_->remove(a->id_);
    a->id_ = {};
    auto it = std::find(agents_.begin(), agents_.end(), a);
    if (it == agents_.end()) return;
    *it = agents_.back();
    agents_.pop_back();
}

bool NavSystem::join(NavMeshAgent& a) {
    if (!crowd_ || !mesh_) return false;
    if (crowd_->contains(a.id_)) return true;
    SceneObject& o = a.object();
    const NearestPoint p = mesh_->nearestPoint(o.position(), kJoinSearch);
    if (!p.found) {
        if (!a.joinWarned_)
            Log::warn(fmt::format("nav: agent {} is more than {} m from the navigation mesh; it stays put", o.path(),
                                  kJoinSearch));
        a.joinWarned_ = true;
        return false;
    }
    AgentParams params;
    params.radius = a.radius;
    params.height = a.height;
    params.speed = a.speed;
    params.acceleration = a.acceleration;
    a.id_ = crowd_->add(p.point, params);  // logs why when refused
    if (!a.id_.valid()) return false;
    a.joinWarned_ = false;
    a.crowdStopped_ = false;  // a new slot starts moving
    a.haveRequest_ = false;
    a.arrived_ = false;
    a.hasDestination_ = false;
    o.setPosition(crowd_->position(a.id_));
    a.writtenPosition_ = o.position();
    return true;
}

bool NavSystem::searchNow(NavMeshAgent& a, uint32_t serial, glm::vec3 point, float maxDistance) {
    if (searches_.empty() && searchesLeft_ > 0) {
        --searchesLeft_;
        return true;
    }
    searches_.push_back({&a, serial, point, maxDistance});
    return false;
}

// Agents, their objects and their crowd places lie scattered over the heap. A pass over thousands
// of them asks memory for the agent a few places on, and for its object and place once the agent
// itself has come.
void NavSystem::prefetchAhead(std::size_t i) const {
    constexpr std::size_t kAhead = 6;
    if (i + 2 * kAhead < active_.size()) __builtin_prefetch(active_[i + 2 * kAhead]);
    if (i + kAhead < active_.size()) {
        const NavMeshAgent* b = active_[i + kAhead];
        __builtin_prefetch(&b->object());
        crowd_->prefetch(b->id_);
    }
}

int NavSystem::searchShare() const {
    return std::max({searchesPerFrame, static_cast<int>(active_.size()) / std::max(searchSpread, 1), 1});
}

void NavSystem::searchAhead() {
    if (!mesh_ || searches_.empty()) return;
    const auto share = static_cast<std::size_t>(searchShare());
    ahead_.clear();
    aheadTaken_ = 0;
    aheadReady_ = 0;
    aheadDone_.store(0, std::memory_order_relaxed);
    aheadStop_.store(false, std::memory_order_relaxed);
    for (const Search& s : searches_) {
        if (ahead_.size() >= share) break;
        if (s.agent->nearPending_ && s.agent->nearSerial_ == s.serial)
            ahead_.push_back({s.point, s.maxDistance, {}, {}});
    }
    if (ahead_.empty()) return;
    const NavMesh* mesh = mesh_.get();
    const NavCrowd* crowd = crowd_.get();
    // Only reads the mesh, as the frame's own searches do meanwhile; ahead_ is the job's until
    // finishSearchAhead.
    searchJob_.run([this, mesh, crowd] {
        for (std::size_t i = 0; i < ahead_.size(); ++i) {
            if (aheadStop_.load(std::memory_order_relaxed)) break;
            Ahead& a = ahead_[i];
            a.hit = NavMeshQuery::samplePosition(mesh, a.point, a.maxDistance);
            if (crowd) a.snapped = crowd->snap(a.hit.point);
            aheadDone_.store(i + 1, std::memory_order_release);
        }
    });
}

void NavSystem::finishSearchAhead(bool keep) {
    if (!keep) aheadStop_.store(true, std::memory_order_relaxed);
    searchJob_.wait();
    aheadReady_ = aheadDone_.load(std::memory_order_acquire);
    if (keep) return;
    ahead_.clear();
    aheadTaken_ = 0;
    aheadReady_ = 0;
}

bool NavSystem::takeSearchAhead() {
    if (searchJob_.finished()) {
        finishSearchAhead(true);
        return true;
    }
    // A thread that has slept long (two pinned cores shared with the crowd's step) would only
    // search again what the frame now searches itself: it stops, and its answers so far are used.
    aheadStop_.store(true, std::memory_order_relaxed);
    aheadReady_ = searchJob_.running() ? aheadDone_.load(std::memory_order_acquire) : 0;
    return false;
}

const NavSystem::Ahead* NavSystem::foundAhead(glm::vec3 point, float maxDistance) {
    // In request order, skipping requests dropped since (superseded, or their agent destroyed).
    for (std::size_t i = aheadTaken_; i < aheadReady_; ++i) {
        if (ahead_[i].point != point || ahead_[i].maxDistance != maxDistance) continue;
        aheadTaken_ = i + 1;
        return &ahead_[i];
    }
    return nullptr;
}

void NavSystem::afterFrame(World&) {
    // Requests that began waiting this frame (a herd whose patrol timers ran out together) are
    // searched from now on; the frame that takes a share starts the next one.
    if (!searchJob_.running()) searchAhead();
}

void NavSystem::beforeFrame(World&) {
    // Waiting searches first, oldest first, so that their paths are planned in this step; what is
    // left of the share serves this frame's new requests at once.
    searchesLeft_ = searchShare();
    // A thread that has slept long may not be done with searches started late last frame: the
    // frame then makes the rest of its share itself rather than wait for it to wake.
    const bool taken = takeSearchAhead();
    while (!searches_.empty() && searchesLeft_ > 0) {
        const Search s = searches_.front();
        searches_.pop_front();
        NavMeshAgent* a = s.agent;
        if (!a->nearPending_ || a->nearSerial_ != s.serial) continue;  // superseded
        --searchesLeft_;
        a->nearPending_ = false;
        const Ahead* found = foundAhead(s.point, s.maxDistance);
        if (found) a->takeNear(found->hit, crowd_ ? &found->snapped : nullptr);
        else a->searchNear(s.point, s.maxDistance);
    }
    if (taken) searchAhead();
    if (!crowd_) return;
    const float dt = Time::delta();
    for (std::size_t i = 0; i < active_.size(); ++i) {
        prefetchAhead(i);
        NavMeshAgent* a = active_[i];
        if (!crowd_->contains(a->id_)) {
            join(*a);
            continue;
        }
        // Game code moved the object: the agent goes with it (snapped onto the mesh).
        const glm::vec3 at = a->object().position();
        if (glm::distance(at, a->writtenPosition_) > 1e-3f && crowd_->teleport(a->id_, at)) a->haveRequest_ = false;
        crowd_->setSpeed(a->id_, a->speed);  // a value written to the field; the same one costs a compare
    }
    crowd_->update(dt);
    if (dt <= 0.f) return;
    NavCrowd::Motion m;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        prefetchAhead(i);
        NavMeshAgent* a = active_[i];
        if (!crowd_->motion(a->id_, m)) continue;
        SceneObject& o = a->object();
        const glm::vec3 vel = m.velocity;
        o.setPosition(m.position);
        a->writtenPosition_ = o.position();
        a->turn(vel, dt);
        if (a->hasDestination_ && !a->arrived_ && !m.stopped) {
            const float left = crowd_->remainingDistance(a->id_);
            const float speed = glm::length(vel);
            if (left <= std::max(a->stoppingDistance, kArrive) || (left <= a->radius && speed < kStillSpeed)) a->halt();
        }
    }
}

}  // namespace engine
