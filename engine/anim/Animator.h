#pragma once
// The animator component: runs the object's animation state machine (assets/anim/<controller>.json)
// and sends each clip event's operation to the components of its own object. Stepped by the
// AnimatorSystem after the frame hooks, not by a frame hook of its own.

#include "engine/anim/AnimatorState.h"

#include <optional>
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AnimatorSystem;

class Animator : public Component {
public:
    std::string controller = "animal";  // assets/anim/<controller>.json

    Animator();
    ~Animator() override;

    void onCreate() override;
    void onDestroy() override;

    // Swaps the controller: parameters back to its defaults, its entry state at time 0.
    void setController(std::string name);
    // False when the named controller was missing or bad (the animator is then inert).
    bool hasController() const;

    // Parameters by name. An unknown name or a wrong type logs one warning per controller and
    // name and changes nothing. Settable while the animator is disabled.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setFloat(std::string_view name, float value);
    void setInt(std::string_view name, std::int32_t value);
    float getFloat(std::string_view name) const;
    std::int32_t getInt(std::string_view name) const;

    // Hot code caches the index once (-1 when there is no such parameter) and sets by index.
    int paramIndex(std::string_view name) const;
    void setBool(int param, bool value);
    bool getBool(int param) const;
    void setTrigger(int param);
    void resetTrigger(int param);
    void setFloat(int param, float value);
    void setInt(int param, std::int32_t value);

    std::string_view stateName() const;
    bool isInState(std::string_view name) const;
    // Clip lengths played in the current state: past 1 in a looping state.
    float normalizedTime() const;
    float clipFraction() const;          // 0..1 within the current play of the clip, for posing
    std::uint32_t stateChanges() const;  // counts every state change, so a renderer sees restarts
    // Jumps to a state at time 0; false (one warning) when there is no such state.
    bool play(std::string_view state);

    // One step by dt seconds; clip events go to this object's components. The system calls it.
    void advance(float dt);

    const AnimatorState& state() const;

private:
    AnimatorState& run() const;  // loads the controller on first use
    void load() const;

    // Inside the component, not beside it: the frame reads it for every animal.
    mutable std::optional<AnimatorState> state_;
    mutable bool loaded_ = false;
    mutable bool missing_ = false;
    AnimatorSystem* system_ = nullptr;
    friend class AnimatorSystem;
    size_t slot_ = 0;  // index in the system's list
};

}  // namespace engine
