#pragma once
// One animated object's run of a shared AnimatorController: its parameter values, its current
// state and the time in it. update() is allocation-free; thousands run each frame.

#include "engine/anim/AnimatorController.h"
#include "engine/anim/EventSink.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorState {
public:
    // A null controller behaves as the empty one: no states, every parameter unknown.
    explicit AnimatorState(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }

    // Parameters by name or by index (AnimatorController::paramIndex). An unknown name or a
    // wrong type logs one warning per controller and name and changes nothing; reads give 0/false.
    void setBool(std::string_view name, bool value);
    void setBool(int param, bool value);
    void setFloat(std::string_view name, float value);
    void setFloat(int param, float value);
    void setInt(std::string_view name, std::int32_t value);
    void setInt(int param, std::int32_t value);
    // A trigger stays set until a transition that tests it fires, or until it is reset.
    void setTrigger(std::string_view name);
    void setTrigger(int param);
    void resetTrigger(std::string_view name);
    void resetTrigger(int param);
    bool getBool(std::string_view name) const;  // also reads whether a trigger is pending
    bool getBool(int param) const;
    float getFloat(std::string_view name) const;
    float getFloat(int param) const;
    std::int32_t getInt(std::string_view name) const;
    std::int32_t getInt(int param) const;

    // Advances the clip by dt seconds (times the state's speed), calls `sink` with the operation
    // of every clip event passed, then takes at most one transition. Does nothing when disabled.
    // While the sink runs, the time already shows the end of the step; a play() from the sink
    // stops the step's remaining events. The sink must not destroy this animator. A step longer
    // than maxLoopsPerStep plays of the clip is cut to that (only absurd clock values get there).
    void update(float dt, EventSink sink = {});
    static constexpr double maxLoopsPerStep = 1.0e6;

    // Disabled: update() does nothing, so pose and time stay frozen; parameters stay settable
    // and triggers stay pending.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // Jumps to a state at time 0; false (one warning) when there is no such state.
    bool play(std::string_view state);
    bool play(int state);
    // Parameters back to their defaults, triggers cleared, the entry state at time 0.
    void reset();

    int stateIndex() const { return state_; }  // -1 only for the empty controller
    std::string_view stateName() const;
    bool isInState(std::string_view name) const { return stateName() == name; }

    // Time in the current state in clip lengths: grows past 1 in a looping state
    // (loopCount() + clipFraction()) and stops at 1 at the end of a clip that does not loop.
    float normalizedTime() const;
    std::uint64_t loopCount() const { return loops_; }
    float clipFraction() const;  // 0..1 within the current play of the clip, for posing
    float clipTime() const { return static_cast<float>(clipTime_); }  // seconds within the clip
    // Counts every state change (transition or play), so a renderer can tell a restart.
    std::uint32_t stateChanges() const { return changes_; }

private:
    int param(std::string_view name, ParamType want, const char* use, bool triggerAsBool = false) const;
    bool checked(int param, ParamType want, const char* use, bool triggerAsBool = false) const;
    void enter(int state);
    void advance(double dt, EventSink sink);
    // Fires the events with from <= time < to (or <= to when `toInclusive`); false when a sink
    // call changed the state.
    bool fire(const AnimatorStateDef& s, double from, double to, bool toInclusive, EventSink sink);
    void takeTransition();
    bool holds(const AnimatorTransition& t) const;
    void write(int param, std::int32_t value);  // counts a change of value in writes_
    void writeFloat(int param, float value);

    // A controller's usual few values live inside the state (one cache line), more beside it.
    class Values {
    public:
        void assign(size_t n) {
            size_ = n;
            heap_.assign(n > kInline ? n - kInline : 0, ParamValue{});
        }
        ParamValue& operator[](size_t i) { return i < kInline ? inline_[i] : heap_[i - kInline]; }
        const ParamValue& operator[](size_t i) const { return i < kInline ? inline_[i] : heap_[i - kInline]; }
        size_t size() const { return size_; }

    private:
        static constexpr size_t kInline = 8;
        std::array<ParamValue, kInline> inline_{};
        std::vector<ParamValue> heap_;
        size_t size_ = 0;
    };

    std::shared_ptr<const AnimatorController> controller_;
    Values values_;
    int state_ = -1;
    double clipTime_ = 0.0;  // double, so consecutive steps meet exactly and no event fires twice
    std::uint64_t loops_ = 0;
    std::uint32_t changes_ = 0;
    std::uint32_t writes_ = 0;  // parameter values changed
    // The transitions held none at these counts and none waits for an exit time.
    bool settled_ = false;
    std::uint32_t settledWrites_ = 0;
    std::uint32_t settledChanges_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
