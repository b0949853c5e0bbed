#pragma once
// The data of an animation state machine: parameters, states (clips) and transitions. Built once
// from JSON (format in docs/modules/anim.md) and shared, read-only, by every animator using it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParamType : std::uint8_t { Bool, Trigger, Float, Int };
const char* paramTypeName(ParamType t);

// One parameter slot. Bools and triggers use `i` (0 or 1), ints `i`, floats `f`.
struct ParamValue {
    float f = 0.0f;
    std::int32_t i = 0;
};

struct AnimatorParameter {
    std::string name;
    ParamType type = ParamType::Bool;
    ParamValue defaultValue;
};

// An operation called by name when the clip's time passes `time`.
struct ClipEvent {
    float time = 0.0f;  // seconds from the start of the clip
    std::string call;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f;  // seconds of clip at speed 1
    bool loop = false;
    float speed = 1.0f;             // clip seconds per second of game time
    std::vector<ClipEvent> events;  // sorted by time
};

// If/IfNot test bools and triggers; Greater/Less floats and ints; Equals/NotEquals ints.
enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct TransitionCondition {
    int param = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;         // float parameters
    std::int32_t intThreshold = 0;  // int parameters
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;
    int to = 0;
    std::vector<TransitionCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalized time of the source state (1 = end of its first play)
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController {
public:
    // The outcome of a parse: a controller, or an error naming the source, the element and the field.
    struct ParseResult {
        std::shared_ptr<const AnimatorController> controller;
        std::string error;
        explicit operator bool() const { return controller != nullptr; }
    };

    // `source` names the text in errors (usually its file name).
    static ParseResult parse(std::string_view jsonText, std::string_view source);
    static ParseResult loadFile(const std::string& path);
    // A controller with no parameters and no states, for animators that have none.
    static std::shared_ptr<const AnimatorController> empty();

    const std::string& name() const { return name_; }
    const std::string& source() const { return source_; }

    int paramIndex(std::string_view name) const;  // -1 when there is none
    int stateIndex(std::string_view name) const;  // -1 when there is none
    int entryState() const { return entry_; }     // -1 only for the empty controller

    const std::vector<AnimatorParameter>& parameters() const { return params_; }
    const std::vector<AnimatorStateDef>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    // Indices into transitions(), in file order.
    std::span<const int> anyStateTransitions() const { return anyTransitions_; }
    std::span<const int> transitionsFrom(int state) const;

    // Writes `line` as a warning the first time `key` is reported for this controller; animators
    // use it so that thousands of them sharing one controller log a mistake once.
    void warnOnce(std::string_view key, std::string_view line) const;

private:
    AnimatorController() = default;
    friend class AnimatorControllerParser;

    std::string name_;
    std::string source_;
    std::vector<AnimatorParameter> params_;
    std::vector<AnimatorStateDef> states_;
    std::vector<AnimatorTransition> transitions_;
    int entry_ = -1;
    std::vector<int> anyTransitions_;
    std::vector<int> fromOffsets_;  // transitions of state s: fromIndices_[fromOffsets_[s] .. fromOffsets_[s+1])
    std::vector<int> fromIndices_;
    mutable std::vector<std::string> warned_;
};

}  // namespace engine
