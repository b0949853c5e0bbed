#pragma once
// Value types that scene files can hold beyond plain numbers: template references, operation
// bindings (button presses, animation events), layer masks.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

#include "engine/core/Handle.h"

namespace engine {

class SceneObject;

// An argument of a bindable operation: none, bool, int, float, text or a scene object.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Handle<SceneObject>>;

enum class ArgKind { None, Bool, Int, Float, Text, Object };
const char* argKindName(ArgKind k);

// A stored object template, named as in assets/templates/NAME.json.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

// A call of a named operation on a component of a scene object: {"target", "component", "call", "arg"}.
struct OpBinding {
    Handle<SceneObject> target;
    std::string component;
    std::string call;
    OpArg arg;
    // Runs it; false (with a log line) when the target, component or operation is gone.
    bool invoke() const;
};

struct LayerMask {
    uint32_t bits = 0;
    static LayerMask of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers) m.bits |= 1u << l;
        return m;
    }
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};

}  // namespace engine
