/*
 * Holds the table of component types, their fields and operations, and uses it to turn JSON into
 * checked calls on scene objects. Types are registered once and then found by name or C++ type.
 * readBinding() checks a target, component, operation and argument against the table and stores
 * them as an OpBinding; invoke() looks the component and operation up again by name when the call
 * is made. Unlike session state, the table is shared by the whole process.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct RegistryState {
    // Owns the types; the two maps below point into it. The pointers stay good as the vector
    // grows, since only the unique_ptrs move.
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::map<std::string, std::vector<std::string>> enums;
};

RegistryState& state() {
    // Built on the first call, so registration works even from another file's static initialiser.
    static RegistryState s;
    return s;
}

}  // namespace

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "nothing";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Text: return "text";
        case ArgKind::Object: return "object";
    }
    return "?";
}

std::string jsonKind(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        case nlohmann::json::value_t::number_float: return "a number with a fraction";
        case nlohmann::json::value_t::string: return "text";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        // Covers the library's remaining kinds, binary and discarded values.
        default: return "an unknown value";
    }
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

void TypeRegistry::add(std::unique_ptr<TypeInfo> type) {
    auto& s = state();
    // The first registration of a name stays; the later TypeInfo is freed on return.
    if (s.byName.count(type->name)) {
        Log::error("registry: type " + type->name + " registered twice");
        return;
    }
    // Both maps are filled before the move below, which leaves `type` null.
    s.byName[type->name] = type.get();
    s.byType[type->cppType] = type.get();
    s.types.push_back(std::move(type));
}

const TypeInfo* TypeRegistry::find(const std::string& name) {
    auto& s = state();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index cppType) {
    auto& s = state();
    auto it = s.byType.find(cppType);
    return it == s.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& t : state().types) out.push_back(t.get());
    // Sorted by name, so the order does not depend on which type registered first.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

void TypeRegistry::addEnum(const std::string& name, std::vector<std::string> values) {
    state().enums[name] = std::move(values);
}

const std::vector<std::string>* TypeRegistry::findEnum(const std::string& name) {
    auto& e = state().enums;
    auto it = e.find(name);
    return it == e.end() ? nullptr : &it->second;
}

// Converts `value` to the kind an operation takes. A `break` means the wrong kind of JSON and
// leads to the shared message at the end; cases with a message of their own return false directly.
// `out` is written only on success.
bool TypeRegistry::convertArg(const nlohmann::json& value, ArgKind kind, OpArg& out, RefResolver* resolver,
                              std::string& error) {
    switch (kind) {
        case ArgKind::None:
            if (!value.is_null()) {
                error = "this operation takes no argument";
                return false;
            }
            out = std::monostate{};
            return true;
        case ArgKind::Bool:
            if (!value.is_boolean()) break;
            out = value.get<bool>();
            return true;
        case ArgKind::Int: {
            int v = 0;
            NoRefs none;
            auto err = FieldCodec<int>::read(value, v, none);
            // The codec's own message is dropped in favour of the shared one, which names the
            // expected and the actual kind.
            if (!err.empty()) break;
            out = v;
            return true;
        }
        case ArgKind::Float:
            // Whole numbers pass too: 3 becomes 3.0f.
            if (!value.is_number()) break;
            out = value.get<float>();
            return true;
        case ArgKind::Text:
            if (!value.is_string()) break;
            out = value.get<std::string>();
            return true;
        case ArgKind::Object: {
            // Null is a valid argument here and gives an empty handle; a path that resolves to
            // nothing is an error.
            if (value.is_null()) {
                out = Handle<SceneObject>();
                return true;
            }
            if (!resolver || !value.is_string()) break;
            SceneObject* o = resolver->object(value.get<std::string>(), error);
            // The message in `error` is left to the resolver.
            if (!o) return false;
            out = Handle<SceneObject>(o);
            return true;
        }
    }
    error = fmt::format("expected {} as the argument, got {}", argKindName(kind), jsonKind(value));
    return false;
}

const std::string& componentTypeName(const Component& c) { return c.typeName(); }

Component* findComponentByTypeName(SceneObject& o, const std::string& typeName) {
    const TypeInfo* t = TypeRegistry::find(typeName);
    for (auto& c : o.components()) {
        // An exact name wins over a derived type: asked for a base type on an object holding first
        // a derived and then a base component, this returns the second. It also works for a name
        // the registry does not know.
        if (c->typeName() == typeName) return c.get();
    }
    if (t && t->isInstance) {
        // Only now does a component of a derived type count, the first in the order of adding.
        for (auto& c : o.components())
            if (t->isInstance(*c)) return c.get();
    }
    return nullptr;
}

// Returns an empty string on success, otherwise the error. The binding is built in a local, so `v`
// keeps its old value on any failure.
std::string readBinding(const nlohmann::json& j, OpBinding& v, RefResolver& r) {
    if (!j.is_object()) return "expected {\"target\", \"component\", \"call\"}, got " + jsonKind(j);
    for (const char* key : {"target", "component", "call"}) {
        // The presence test must come first, since operator[] on a const JSON object may not be
        // used with a missing key.
        if (!j.contains(key) || !j[key].is_string()) return fmt::format("binding needs \"{}\" as text", key);
    }
    OpBinding b;
    std::string err;
    const auto targetPath = j["target"].get<std::string>();
    SceneObject* target = r.object(targetPath, err);
    if (!target) return err;
    b.target = Handle<SceneObject>(target);
    b.component = j["component"].get<std::string>();
    b.call = j["call"].get<std::string>();
    const TypeInfo* type = TypeRegistry::find(b.component);
    if (!type) return "unknown component type " + b.component;
    if (!findComponentByTypeName(*target, b.component))
        return fmt::format("binding target '{}' has no {}", targetPath, b.component);
    const OpInfo* op = type->op(b.call);
    if (!op) return fmt::format("{} has no operation {}", b.component, b.call);
    // A missing "arg" is read as null, which suits an operation without an argument and gives an
    // empty handle to one that takes an object.
    const nlohmann::json arg = j.contains("arg") ? j["arg"] : nlohmann::json();
    if (!TypeRegistry::convertArg(arg, op->arg, b.arg, &r, err))
        return fmt::format("{}.{}: {}", b.component, b.call, err);
    v = std::move(b);
    return {};
}

nlohmann::json writeBinding(const OpBinding& v) {
    nlohmann::json j;
    j["target"] = v.target ? nlohmann::json(v.target->path()) : nlohmann::json();
    j["component"] = v.component;
    j["call"] = v.call;
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, Handle<SceneObject>>) {
                // An empty handle writes no "arg", as does an operation without one; readBinding()
                // turns the missing key back into the same value.
                if (a) j["arg"] = a->path();
            } else if constexpr (!std::is_same_v<A, std::monostate>) {
                j["arg"] = a;
            }
        },
        v.arg);
    return j;
}

bool OpBinding::invoke() const {
    // The handle is resolved at each call, as the target may have been destroyed since the binding
    // was read.
    SceneObject* o = target.get();
    if (!o) {
        Log::warn(fmt::format("binding {}.{}: its target is gone", component, call));
        return false;
    }
    Component* c = findComponentByTypeName(*o, component);
    const TypeInfo* type = TypeRegistry::find(component);
    const OpInfo* op = type ? type->op(call) : nullptr;
    // Components can change after reading as well, so a missing one is logged and reported as
    // false. True means that the operation was called, not that it had an effect.
    if (!c || !op) {
        Log::warn(fmt::format("binding {}.{} on '{}': no such component or operation", component, call, o->path()));
        return false;
    }
    op->call(*c, arg);
    return true;
}

}  // namespace engine
