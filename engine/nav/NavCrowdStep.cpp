// The crowd's step: planning the update's ticks, stepping near and far agents on their ticks (on
// a thread of its own for a large crowd, balanced over its ticks), and showing the result.

#include "engine/nav/NavCrowd.h"

#include "engine/nav/NavCrowdInternal.h"

namespace engine {

using crowd_detail::kBalancedFarGroups;
using crowd_detail::kBothHalves;
using crowd_detail::kFarGroups;
using crowd_detail::PendingChange;
using crowd_detail::Slot;
using crowd_detail::Tick;

namespace {

constexpr uint32_t kVisibilityEvery = 4;  // crowd steps between an agent's path shortcut checks
constexpr int kMaxSteps = 4;              // crowd steps one update may take; a longer stall is dropped

// What an agent does in the tick's near (far = false) or far part.
enum class Part : uint8_t { Steps, Stands, Absent };
Part partIn(int group, const Tick& t, bool far) {
    if (far != (group >= 2)) return Part::Absent;
    // The other half of the near agents stands where its last step left it, so that the half
    // stepping still steers round and pushes against it.
    if (!far) return t.nearHalf == kBothHalves || group == t.nearHalf ? Part::Steps : Part::Stands;
    return (group - 2) % t.farGroups == t.farGroup ? Part::Steps : Part::Absent;
}

}  // namespace

void NavCrowd::Impl::finishStep() {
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

void NavCrowd::Impl::runPlan() {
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

void NavCrowd::Impl::stepPart(const Tick& t, bool far, float dt) {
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
        const float shownPart = s.sim.stepDt > 0.0f ? std::min(1.0f, static_cast<float>(t.ticksAfter - s.sim.stepTick) *
                                                                         tick / s.sim.stepDt)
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

}  // namespace engine
