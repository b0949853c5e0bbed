/*
 * Runs one animator: update() moves the clip time, calls the sink for the events passed, then
 * looks for a transition. Two counters tie the parts together: writes_ moves when a parameter
 * value changes, changes_ when a state is entered. fire() and update() compare changes_ to notice
 * that a sink call jumped elsewhere, and takeTransition() compares both to skip a search whose
 * answer cannot have changed. So values must change through write() and writeFloat(), and states
 * through enter(), or that skip would miss the change; reset() fills the values itself and counts
 * that once.
 */
#include "engine/anim/AnimatorState.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {
namespace {

const char* withArticle(ParamType t) {
    switch (t) {
        case ParamType::Bool: return "a bool";
        case ParamType::Trigger: return "a trigger";
        case ParamType::Float: return "a float";
        case ParamType::Int: return "an int";
    }
    return "?";
}

}  // namespace

// controller_ is never null after this, so the other methods use it unchecked.
AnimatorState::AnimatorState(std::shared_ptr<const AnimatorController> controller)
    : controller_(controller ? std::move(controller) : AnimatorController::empty()) {
    reset();
}

void AnimatorState::reset() {
    const auto& params = controller_->parameters();
    // assign() does not clear the inline slots, so the loop below has to write every value.
    values_.assign(params.size());
    for (size_t i = 0; i < params.size(); ++i)
        values_[i] = params[i].type == ParamType::Trigger ? ParamValue{} : params[i].defaultValue;
    ++writes_;
    enter(controller_->entryState());
}

void AnimatorState::write(int p, std::int32_t value) {
    auto& v = values_[static_cast<size_t>(p)].i;
    // An unchanged value leaves writes_ alone, so setting the same parameter each frame does not
    // force a new transition search.
    if (v == value) return;
    v = value;
    ++writes_;
}

void AnimatorState::writeFloat(int p, float value) {
    auto& v = values_[static_cast<size_t>(p)].f;
    if (v == value) return;  // NaN never equals: it counts as a change
    v = value;
    ++writes_;
}

// --- parameters ---

int AnimatorState::param(std::string_view name, ParamType want, const char* use, bool triggerAsBool) const {
    const int p = controller_->paramIndex(name);
    if (p < 0) {
        controller_->warnOnce(
            fmt::format("name:{}", name),
            fmt::format("animator controller \"{}\": no parameter \"{}\"", controller_->name(), name));
        return -1;
    }
    // The index is known to be in range here; checked() is left with the type test.
    return checked(p, want, use, triggerAsBool) ? p : -1;
}

bool AnimatorState::checked(int p, ParamType want, const char* use, bool triggerAsBool) const {
    const auto& params = controller_->parameters();
    if (p < 0 || p >= static_cast<int>(params.size())) {
        controller_->warnOnce(
            fmt::format("index:{}", p),
            fmt::format("animator controller \"{}\": no parameter at index {}", controller_->name(), p));
        return false;
    }
    const ParamType type = params[static_cast<size_t>(p)].type;
    // Reading a trigger as a bool tells whether it is pending; nothing else mixes types.
    const bool fits = type == want || (triggerAsBool && want == ParamType::Bool && type == ParamType::Trigger);
    if (!fits) {
        const auto& name = params[static_cast<size_t>(p)].name;
        // The key holds the operation too, so setBool and getBool on the same float parameter each
        // get their own warning.
        controller_->warnOnce(fmt::format("type:{}:{}", name, use),
                              fmt::format("animator controller \"{}\": parameter \"{}\" is {}, not {} ({})",
                                          controller_->name(), name, withArticle(type), withArticle(want), use));
    }
    return fits;
}

void AnimatorState::setBool(std::string_view name, bool value) {
    if (const int p = param(name, ParamType::Bool, "setBool"); p >= 0) write(p, value ? 1 : 0);
}
void AnimatorState::setBool(int p, bool value) {
    if (checked(p, ParamType::Bool, "setBool")) write(p, value ? 1 : 0);
}
void AnimatorState::setFloat(std::string_view name, float value) {
    if (const int p = param(name, ParamType::Float, "setFloat"); p >= 0) writeFloat(p, value);
}
void AnimatorState::setFloat(int p, float value) {
    if (checked(p, ParamType::Float, "setFloat")) writeFloat(p, value);
}
void AnimatorState::setInt(std::string_view name, std::int32_t value) {
    if (const int p = param(name, ParamType::Int, "setInt"); p >= 0) write(p, value);
}
void AnimatorState::setInt(int p, std::int32_t value) {
    if (checked(p, ParamType::Int, "setInt")) write(p, value);
}
// Setting a pending trigger again changes nothing: triggers do not add up, and one transition uses
// up the lot.
void AnimatorState::setTrigger(std::string_view name) {
    if (const int p = param(name, ParamType::Trigger, "setTrigger"); p >= 0) write(p, 1);
}
void AnimatorState::setTrigger(int p) {
    if (checked(p, ParamType::Trigger, "setTrigger")) write(p, 1);
}
void AnimatorState::resetTrigger(std::string_view name) {
    if (const int p = param(name, ParamType::Trigger, "resetTrigger"); p >= 0) write(p, 0);
}
void AnimatorState::resetTrigger(int p) {
    if (checked(p, ParamType::Trigger, "resetTrigger")) write(p, 0);
}

bool AnimatorState::getBool(std::string_view name) const {
    // Reading a pending trigger this way does not use it up.
    const int p = param(name, ParamType::Bool, "getBool", true);
    return p >= 0 && values_[static_cast<size_t>(p)].i != 0;
}
bool AnimatorState::getBool(int p) const {
    return checked(p, ParamType::Bool, "getBool", true) && values_[static_cast<size_t>(p)].i != 0;
}
float AnimatorState::getFloat(std::string_view name) const {
    const int p = param(name, ParamType::Float, "getFloat");
    return p >= 0 ? values_[static_cast<size_t>(p)].f : 0.0f;
}
float AnimatorState::getFloat(int p) const {
    return checked(p, ParamType::Float, "getFloat") ? values_[static_cast<size_t>(p)].f : 0.0f;
}
std::int32_t AnimatorState::getInt(std::string_view name) const {
    const int p = param(name, ParamType::Int, "getInt");
    return p >= 0 ? values_[static_cast<size_t>(p)].i : 0;
}
std::int32_t AnimatorState::getInt(int p) const {
    return checked(p, ParamType::Int, "getInt") ? values_[static_cast<size_t>(p)].i : 0;
}

// --- states and time ---

void AnimatorState::enter(int state) {
    state_ = state;
    clipTime_ = 0.0;
    loops_ = 0;
    // Counts even when the current state is entered again, so a sink that replays the same state
    // still stops the rest of the step.
    ++changes_;
}

bool AnimatorState::play(std::string_view name) {
    const int s = controller_->stateIndex(name);
    if (s < 0) {
        controller_->warnOnce(fmt::format("state:{}", name),
                              fmt::format("animator controller \"{}\": no state \"{}\"", controller_->name(), name));
        return false;
    }
    enter(s);
    return true;
}

bool AnimatorState::play(int state) {
    if (state < 0 || state >= static_cast<int>(controller_->states().size())) {
        controller_->warnOnce(
            fmt::format("stateIndex:{}", state),
            fmt::format("animator controller \"{}\": no state at index {}", controller_->name(), state));
        return false;
    }
    enter(state);
    return true;
}

std::string_view AnimatorState::stateName() const {
    if (state_ < 0) return {};
    // The view points into the shared controller, so it is valid only as long as that controller
    // lives.
    return controller_->states()[static_cast<size_t>(state_)].name;
}

float AnimatorState::clipFraction() const {
    if (state_ < 0) return 0.0f;
    const auto& s = controller_->states()[static_cast<size_t>(state_)];
    return static_cast<float>(std::min(1.0, clipTime_ / s.length));
}

// After two full plays of a 2 second clip and 0.5 seconds of the third, this gives 2 + 0.25 =
// 2.25.
float AnimatorState::normalizedTime() const { return static_cast<float>(static_cast<double>(loops_) + clipFraction()); }

void AnimatorState::update(float dt, EventSink sink) {
    if (!enabled_ || state_ < 0) return;
    // A bad clock value must not poison the time; it counts as no time at all.
    const double step = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
    const std::uint32_t before = changes_;
    // A step of zero moves no time but still goes on to the transitions, so a parameter set while
    // the clock stands still can take effect.
    advance(step, sink);
    if (changes_ != before) return;  // the sink jumped to another state
    // Runs after the events, so parameters set by the sink count in this same update.
    takeTransition();
}

void AnimatorState::advance(double dt, EventSink sink) {
    const auto& s = controller_->states()[static_cast<size_t>(state_)];
    const double length = s.length;
    const double d = std::min(dt * static_cast<double>(s.speed), length * maxLoopsPerStep);
    // Written as a negation so that NaN ends here too; a zero or negative speed leaves the clip
    // where it is.
    if (!(d > 0.0)) return;
    const double from = clipTime_;

    if (!s.loop) {
        // This also keeps an event at the very end from firing again: it fired on the step that
        // reached the end.
        if (from >= length) return;  // holds the last pose
        const bool ends = from + d >= length;
        // Stored before the events fire: a play() from the sink sets the time to zero, and a store
        // after it would overwrite that.
        clipTime_ = ends ? length : from + d;
        fire(s, from, clipTime_, ends, sink);
        return;
    }

    const double end = from + d;
    if (end < length) {
        clipTime_ = end;
        fire(s, from, end, false, sink);
        return;
    }
    // Crosses one loop boundary or more: the rest of this play, whole plays, then a part.
    const double rest = end - length;
    // For a 1 second clip at 0.75 and a step of 2.5, end is 3.25, rest 2.25, whole 2 and part
    // 0.25. loops_ grows by 3, and the events fire over [0.75, 1), twice over [0, 1), then over
    // [0, 0.25).
    double whole = std::floor(rest / length);
    double part = rest - whole * length;
    // Rounding in the division can leave part just outside [0, length). A part that reaches the
    // length counts as one more play, so clipTime_ stays below the length in a looping clip.
    if (part >= length) {
        part = 0.0;
        whole += 1.0;
    }
    if (part < 0.0) part = 0.0;
    loops_ += 1 + static_cast<std::uint64_t>(whole);
    clipTime_ = part;
    // Without events there is nothing to replay, which spares the loop over whole plays after a
    // very long step.
    if (s.events.empty()) return;
    // Once the sink has entered a state, the remaining plays belong to a run that is over, so they
    // are dropped.
    if (!fire(s, from, length, false, sink)) return;
    for (double k = 0.0; k < whole; k += 1.0)
        if (!fire(s, 0.0, length, false, sink)) return;
    fire(s, 0.0, part, false, sink);
}

bool AnimatorState::fire(const AnimatorStateDef& s, double from, double to, bool toInclusive, EventSink sink) {
    const std::uint32_t before = changes_;
    for (const auto& e : s.events) {
        const double t = e.time;
        // Because from is included and to is not, the steps [0, 0.5) and [0.5, 1) fire an event at
        // 0.5 once, in the second. Only the step that ends a clip without looping includes its
        // end, since no later step would start there.
        if (t < from) continue;
        if (toInclusive ? t > to : t >= to) break;  // events are sorted by time
        sink(e.call);
        if (changes_ != before) return false;
    }
    return true;
}

bool AnimatorState::holds(const AnimatorTransition& t) const {
    // Loops count here, so an exit time of 1.5 holds from halfway through the second play onwards,
    // not once in each play. For an any-state transition it is the time in whatever state is
    // current.
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    // With no conditions the loop passes at once, and the exit time alone decides.
    for (const auto& c : t.conditions) {
        const ParamValue& v = values_[static_cast<size_t>(c.param)];
        const bool isFloat = controller_->parameters()[static_cast<size_t>(c.param)].type == ParamType::Float;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v.i != 0; break;
            case ConditionMode::IfNot: ok = v.i == 0; break;
            // Both comparisons are strict: an int of 3 is neither greater nor less than 3. A NaN
            // float satisfies neither.
            case ConditionMode::Greater: ok = isFloat ? v.f > c.threshold : v.i > c.intThreshold; break;
            case ConditionMode::Less: ok = isFloat ? v.f < c.threshold : v.i < c.intThreshold; break;
            case ConditionMode::Equals: ok = v.i == c.intThreshold; break;
            case ConditionMode::NotEquals: ok = v.i != c.intThreshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorState::takeTransition() {
    // No parameter and no state changed since the transitions last held none: they still hold
    // none, unless one waits for an exit time. Most animators, most frames.
    if (settled_ && settledWrites_ == writes_ && settledChanges_ == changes_) return;
    const auto& all = controller_->transitions();
    const AnimatorTransition* chosen = nullptr;
    bool timed = false;
    // Any-state transitions are tried first and win over the state's own; within each list the
    // first that holds is taken.
    for (int i : controller_->anyStateTransitions()) {
        const auto& t = all[static_cast<size_t>(i)];
        // Without this, a condition that stays true would enter the same state again on every
        // update and hold its clip at the start.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        // timed is read only when nothing was chosen, and by then both lists have been walked to
        // their ends.
        timed = timed || t.hasExitTime;
        if (holds(t)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen) {
        for (int i : controller_->transitionsFrom(state_)) {
            const auto& t = all[static_cast<size_t>(i)];
            timed = timed || t.hasExitTime;
            if (holds(t)) {
                chosen = &t;
                break;
            }
        }
    }
    if (!chosen) {
        // An exit time can be reached by time passing alone, which neither counter shows, so a
        // state with such a transition is searched on each update.
        settled_ = !timed;
        settledWrites_ = writes_;
        settledChanges_ = changes_;
        return;
    }
    // The transition uses up the triggers it tested.
    const auto& params = controller_->parameters();
    // Only If uses a trigger up; IfNot held because the trigger was already clear. Triggers tested
    // by transitions that were not taken stay pending.
    for (const auto& c : chosen->conditions)
        if (c.mode == ConditionMode::If && params[static_cast<size_t>(c.param)].type == ParamType::Trigger)
            write(c.param, 0);
    // The new state starts at time 0: whatever part of the step lay past the exit time is not
    // carried over, and the new state's own transitions wait for the next update.
    enter(chosen->to);
}

}  // namespace engine
