#include "fpskit/ShotFeedback.h"

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Session.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace fpskit {

namespace {

constexpr size_t kMaxImpacts = 32;  // automatic fire would otherwise pile them up
constexpr size_t kMaxBlasts = 8;

struct State {
    std::deque<Impact> impacts;
    std::deque<BlastMark> blasts;
    bool inShot = false;
    bool shotConfirmed = false;
    bool shotKilled = false;
    std::optional<KillShot> lastKill;
    // Far in the past, so no marker shows before the first hit.
    double hitAt = -1e9;
    double killAt = -1e9;
};

State& state() { return engine::Session::current().slot<State>(); }

// Stops at the first entry still young enough, which relies on entries being added in time order.
template <class T>
void prune(std::deque<T>& list, double now, double life) {
    while (!list.empty() && now - list.front().at > life) list.pop_front();
}

}  // namespace

void ShotFeedback::beginShot() {
    state().inShot = true;
    state().shotConfirmed = false;
    state().shotKilled = false;
}

void ShotFeedback::confirmHit(bool kill, double now) {
    auto& s = state();
    if (s.inShot) s.shotConfirmed = true;
    if (s.inShot && kill) s.shotKilled = true;
    s.hitAt = now;
    if (kill) s.killAt = now;
}

void ShotFeedback::endShot(glm::vec3 from, const engine::RaycastHit* hit, double now) {
    auto& s = state();
    const bool flesh = s.inShot && s.shotConfirmed;
    const bool killed = s.inShot && s.shotKilled;
    s.inShot = false;
    s.shotConfirmed = false;
    s.shotKilled = false;
    if (!hit) return;
    if (killed)
        s.lastKill = KillShot{from, hit->point, now,
                              hit->collider ? engine::Handle<engine::SceneObject>(&hit->collider->object())
                                            : engine::Handle<engine::SceneObject>()};
    Impact i;
    i.from = from;
    i.point = hit->point;
    i.normal = glm::length(hit->normal) > 1e-6f ? hit->normal : glm::vec3(0.f, 1.f, 0.f);
    i.surface = flesh ? Surface::Flesh : Surface::Dust;
    i.at = now;
    if (hit->collider) i.object = &hit->collider->object();
    s.impacts.push_back(i);
    while (s.impacts.size() > kMaxImpacts) s.impacts.pop_front();
}

void ShotFeedback::blast(glm::vec3 centre, float radius, double now) {
    auto& s = state();
    s.blasts.push_back({centre, radius, now});
    while (s.blasts.size() > kMaxBlasts) s.blasts.pop_front();
}

HitMarker ShotFeedback::marker(double now, float* strength) {
    const auto& s = state();
    // Falls evenly from 1 at the hit to 0 at the end of its life: halfway through it gives 0.5.
    auto fade = [&](double at, double life) { return float(1.0 - (now - at) / life); };
    // A kill outranks the hit that caused it, and shows longer.
    if (now >= s.killAt && now - s.killAt < kKillMarkerSeconds) {
        if (strength) *strength = fade(s.killAt, kKillMarkerSeconds);
        return HitMarker::Kill;
    }
    if (now >= s.hitAt && now - s.hitAt < kHitMarkerSeconds) {
        if (strength) *strength = fade(s.hitAt, kHitMarkerSeconds);
        return HitMarker::Hit;
    }
    if (strength) *strength = 0.f;
    return HitMarker::None;
}

namespace {
// Searches from the newest entry back, and climbs from the struck object through its parents, so a
// hit on a limb counts for the whole body. Impacts already dropped from the list no longer count.
const Impact* latestFleshHit(const engine::SceneObject* object) {
    if (!object) return nullptr;
    const auto& list = state().impacts;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->surface != Surface::Flesh) continue;
        // The collider may sit on the drawn object or on a part below it.
        for (const engine::SceneObject* o = it->object.get(); o; o = o->parent())
            if (o == object) return &*it;
    }
    return nullptr;
}
}  // namespace

float ShotFeedback::flinch(const engine::SceneObject* object, double now) {
    const Impact* i = latestFleshHit(object);
    if (!i || now < i->at || now - i->at >= kFlinchSeconds) return 0.f;
    return float(1.0 - (now - i->at) / kFlinchSeconds);
}

std::optional<glm::vec3> ShotFeedback::flinchDirection(const engine::SceneObject* object) {
    const Impact* i = latestFleshHit(object);
    if (!i) return std::nullopt;
    const glm::vec3 d = i->point - i->from;
    if (glm::length(d) < 1e-6f) return std::nullopt;
    return glm::normalize(d);
}

// Returns the live list, not a copy, so later shots change it under the caller.
const std::deque<Impact>& ShotFeedback::impacts(double now) {
    prune(state().impacts, now, kImpactSeconds);
    return state().impacts;
}

const std::deque<BlastMark>& ShotFeedback::blasts(double now) {
    prune(state().blasts, now, kBlastSeconds);
    return state().blasts;
}

std::optional<KillShot> ShotFeedback::lastKill() { return state().lastKill; }

}  // namespace fpskit
