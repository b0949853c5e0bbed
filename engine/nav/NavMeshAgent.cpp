#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/nav/NavSystem.h"

namespace engine {

namespace {
float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

NavCrowd* NavMeshAgent::crowd() const {
    NavCrowd* c = system_ ? system_->crowd() : nullptr;
    return c && c->contains(id_) ? c : nullptr;
}

void NavMeshAgent::setDestinationNear(glm::vec3 point, float maxDistance) {
    ++nearSerial_;
    nearPending_ = system_ && !system_->searchNow(*this, nearSerial_, point, maxDistance);
    if (!nearPending_) searchNear(point, maxDistance);
}

void NavMeshAgent::searchNear(glm::vec3 point, float maxDistance) {
    takeNear(NavMeshQuery::samplePosition(system_ ? system_->mesh() : nullptr, point, maxDistance));
}

void NavMeshAgent::takeNear(const NavHit& hit, const NavCrowd::Snapped* snapped) {
    // The search's answer goes to the agent whether or not it found a point; the agent refuses
    // a point it cannot reach.
    setDestination(hit.point, snapped);
}

bool NavMeshAgent::setDestination(glm::vec3 target) { return setDestination(target, nullptr); }

bool NavMeshAgent::setDestination(glm::vec3 target, const NavCrowd::Snapped* snapped) {
    if (nearPending_) {
        nearPending_ = false;  // this one is newer
        ++nearSerial_;
    }
    if (!isActiveAndEnabled() || !system_) return false;
    // Chasers call this every frame with the same or a nearby point: answer repeats from memory.
    if (haveRequest_ && target == lastRequest_ && crowd()) return lastAnswer_;
    if (!crowd() && !system_->join(*this)) return false;
    NavCrowd* c = crowd();
    lastRequest_ = target;
    haveRequest_ = true;
    const glm::vec3 here = c->position(id_);
    if (stoppingDistance > 0.f && flatDistance(here, target) <= stoppingDistance && std::isfinite(target.y)) {
        // Already close enough: stay put rather than start and stop again.
        destination_ = target;
        hasDestination_ = true;
        if (!arrived_) halt();
        lastAnswer_ = true;
        return true;
    }
    lastAnswer_ = snapped ? c->setDestination(id_, target, *snapped) : c->setDestination(id_, target);
    if (lastAnswer_) {
        destination_ = c->destination(id_).value_or(target);
        hasDestination_ = true;
        arrived_ = false;
    }
    return lastAnswer_;
}

glm::vec3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : object().position(); }

bool NavMeshAgent::isStopped() const {
    // The crowd answers false for an id it does not hold: no separate look-up first.
    NavCrowd* c = system_ ? system_->crowd() : nullptr;
    return c && c->isStopped(id_);
}

void NavMeshAgent::setStopped(bool stopped) {
    if (stopped == crowdStopped_ && id_.valid()) return;  // as its slot already is, or no slot
    if (NavCrowd* c = crowd()) {
        if (!stopped && c->isStopped(id_)) haveRequest_ = false;  // the next request plans again
        c->setStopped(id_, stopped);
        crowdStopped_ = stopped;
    }
}

glm::vec3 NavMeshAgent::velocity() const {
    // Zero for an id the crowd does not hold: no separate look-up first.
    NavCrowd* c = system_ ? system_->crowd() : nullptr;
    return c && enabled() ? c->velocity(id_) : glm::vec3(0.f);
}

void NavMeshAgent::setVelocity(glm::vec3 v) {
    NavCrowd* c = crowd();
    if (!c || !c->setVelocity(id_, v)) return;
    if (glm::dot(v, v) < 1e-12f) {
        nearPending_ = false;
        ++nearSerial_;
        hasDestination_ = false;
        arrived_ = false;
        haveRequest_ = false;
    }
}

void NavMeshAgent::setSpeed(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond) || metresPerSecond < 0.f) return;
    // The same value again (game code sets it every frame): the crowd has it, or the system
    // gives it at its next frame as it does a value written to the field.
    if (metresPerSecond == speed) return;
    speed = metresPerSecond;
    if (NavCrowd* c = crowd()) c->setSpeed(id_, speed);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0.f;
    NavCrowd* c = crowd();
    if (!c) return 0.f;
    if (arrived_) return flatDistance(c->position(id_), destination_);
    return c->remainingDistance(id_);
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* c = crowd();
    return c && hasDestination_ && (arrived_ || c->hasPath(id_));
}

void NavMeshAgent::warp(glm::vec3 position) {
    nearPending_ = false;
    ++nearSerial_;
    NavCrowd* c = crowd();
    if (!c && system_ && isActiveAndEnabled()) {
        object().setPosition(position);  // joins where the object now stands
        if (system_->join(*this)) return;
        c = nullptr;
    }
    if (!c) {
        object().setPosition(position);
        return;
    }
    if (!c->teleport(id_, position)) return;
    object().setPosition(c->position(id_));
    writtenPosition_ = object().position();
    haveRequest_ = false;
}

void NavMeshAgent::halt() {
    if (NavCrowd* c = crowd()) c->setVelocity(id_, glm::vec3(0.f));  // also drops the crowd's target
    arrived_ = true;
}

void NavMeshAgent::turn(glm::vec3 v, float dt) {
    const glm::vec2 flat(v.x, v.z);
    if (glm::dot(flat, flat) < 1e-4f) return;
    const glm::quat now = object().rotation();
    // Most agents keep one velocity for several frames (far ones step at a few hertz).
    if (faced_ && v == facedVelocity_ && now == facedRotation_) return;
    const float want = std::atan2(flat.x, flat.y);
    const glm::vec3 f = object().forward();
    const float have = std::atan2(f.x, f.z);
    const float left = std::remainder(want - have, 6.28318530718f);
    const float step = glm::radians(std::max(angularSpeed, 0.f)) * dt;
    const float diff = std::clamp(left, -step, step);
    object().setRotation(glm::angleAxis(have + diff, glm::vec3(0, 1, 0)));
    faced_ = std::fabs(left) <= step;
    facedVelocity_ = v;
    facedRotation_ = object().rotation();
}

void NavMeshAgent::onEnable() {
    system_ = &world().system<NavSystem>();
    system_->add(this);
}

void NavMeshAgent::onDisable() {
    if (NavCrowd* c = crowd()) c->setEnabled(id_, false);
    if (system_) system_->deactivate(this);
}

void NavMeshAgent::onDestroy() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

namespace {
const Registration<NavMeshAgent> reg("NavMeshAgent", [](auto& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .op("setStopped", &NavMeshAgent::setStopped)
        .op("setSpeed", &NavMeshAgent::setSpeed);
});
}

}  // namespace engine
