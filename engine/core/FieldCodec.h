/*
 * Converts component fields to JSON values and back, with the FieldCodec specialisation picked at
 * compile time from the field's C++ type. The codecs share one shape (typeName, read, write), so
 * lists and arrays simply call the codec of their element. read() returns an empty string for
 * success and otherwise the message to show. References to objects and templates go through the
 * RefResolver passed down with each read, which ties the path or name in the file to what is being
 * loaded.
 */
#pragma once
// Reading and writing component fields as scene JSON, one codec per field type. A wrong value type
// is reported as text naming what was expected; nothing throws.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"

namespace engine {

// Resolves references of a scene or template file while it loads.
class RefResolver {
public:
    virtual ~RefResolver() = default;
    // Null must come with a text in `error`: the codecs return that text as their own result, and
    // an empty one would count as success.
    virtual SceneObject* object(const std::string& path, std::string& error) = 0;
    // `type` may be empty: then the first component of the C++ type is taken by the caller.
    virtual SceneObject* objectForComponent(const std::string& path, std::string& error) { return object(path, error); }
    // Here too, false needs a reason in `error`.
    virtual bool templateExists(const std::string& name, std::string& error) = 0;
};

// A resolver for values that may hold no references (scenario arguments, defaults).
class NoRefs : public RefResolver {
public:
    SceneObject* object(const std::string& path, std::string& error) override {
        // objectForComponent() ends up here as well, so both kinds of handle are refused. A JSON
        // null still reads, since the codecs deal with it before they ask.
        error = fmt::format("no object '{}' here", path);
        return nullptr;
    }
    // Any name passes, so a template reference keeps its name unchecked.
    bool templateExists(const std::string&, std::string&) override { return true; }
};

// `Enable` lets one specialisation cover a family of types under a condition, as for enumerations
// and component handles below.
template <class T, class Enable = void>
struct FieldCodec;  // no codec: the field type cannot be stored in a scene

std::string jsonKind(const nlohmann::json& j);  // "a number", "text", ...

template <>
struct FieldCodec<bool> {
    static const char* typeName() { return "bool"; }
    static std::string read(const nlohmann::json& j, bool& v, RefResolver&) {
        if (!j.is_boolean()) return "expected true or false, got " + jsonKind(j);
        v = j.get<bool>();
        return {};
    }
    static nlohmann::json write(bool v) { return v; }
};

template <>
struct FieldCodec<int> {
    static const char* typeName() { return "int"; }
    static std::string read(const nlohmann::json& j, int& v, RefResolver&) {
        // 3.0 is refused although it is whole: the JSON library keeps it as a floating-point
        // number.
        if (!j.is_number_integer()) return "expected a whole number, got " + jsonKind(j);
        const auto wide = j.get<int64_t>();
        // The unsigned value is tested first: read as signed, 18446744073709551615 comes out as -1
        // and would pass the test below.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return "number out of 32-bit range";
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            return "number out of 32-bit range";
        v = static_cast<int>(wide);
        return {};
    }
    static nlohmann::json write(int v) { return v; }
};

template <>
struct FieldCodec<float> {
    static const char* typeName() { return "float"; }
    static std::string read(const nlohmann::json& j, float& v, RefResolver&) {
        // Whole numbers count too, so 3 and 3.0 read the same.
        if (!j.is_number()) return "expected a number, got " + jsonKind(j);
        v = j.get<float>();
        return {};
    }
    static nlohmann::json write(float v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static const char* typeName() { return "text"; }
    static std::string read(const nlohmann::json& j, std::string& v, RefResolver&) {
        if (!j.is_string()) return "expected text, got " + jsonKind(j);
        v = j.get<std::string>();
        return {};
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

// `out` must point at N floats in a row; the callers pass the address of x, as glm keeps the
// components side by side. Elements are stored as they are checked: [1, "a", 3] has already set
// the first when it reports element 1.
template <int N>
std::string readFloats(const nlohmann::json& j, float* out) {
    if (!j.is_array() || j.size() != N) return fmt::format("expected an array of {} numbers, got {}", N, jsonKind(j));
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return fmt::format("element {} is not a number", i);
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return {};
}

template <>
struct FieldCodec<glm::vec2> {
    static const char* typeName() { return "vec2"; }
    static std::string read(const nlohmann::json& j, glm::vec2& v, RefResolver&) { return readFloats<2>(j, &v.x); }
    static nlohmann::json write(const glm::vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<glm::vec3> {
    static const char* typeName() { return "vec3"; }
    static std::string read(const nlohmann::json& j, glm::vec3& v, RefResolver&) { return readFloats<3>(j, &v.x); }
    static nlohmann::json write(const glm::vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldCodec<glm::vec4> {
    static const char* typeName() { return "vec4"; }
    static std::string read(const nlohmann::json& j, glm::vec4& v, RefResolver&) { return readFloats<4>(j, &v.x); }
    static nlohmann::json write(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
    static const char* typeName() { return "rotation"; }
    static std::string read(const nlohmann::json& j, glm::quat& v, RefResolver&) {
        glm::vec3 e;
        auto err = readFloats<3>(j, &e.x);
        // The angles are read into a temporary, so the rotation changes only when all three are
        // numbers.
        if (err.empty()) v = eulerDegrees(e);
        return err;
    }
    // Different angles can describe the same rotation, so those written need not be the ones once
    // read.
    static nlohmann::json write(const glm::quat& v) { return FieldCodec<glm::vec3>::write(toEulerDegrees(v)); }
};

// Enumerations: a whole number, or a member name where the type declares `enumNames(E*)`.
template <class E>
concept NamedEnum = requires(E* e) {
    // Only checked for compiling, never run. The pointer carries just the type, which lets the
    // call find enumNames in the enumeration's own namespace; the codec passes null for the same
    // reason.
    enumNames(e);
};

// The position of a name in enumNames is taken as the member's value, so a named enumeration must
// count up from 0 without gaps and list its names in that order. With the names {"Off", "On"},
// both "On" and 1 give member 1, and 2 is refused.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* typeName() { return "enum"; }
    static std::string read(const nlohmann::json& j, E& v, RefResolver&) {
        if (j.is_number_integer()) {
            if constexpr (NamedEnum<E>) {
                // A number names a member too, so one past the members is as unknown as a bad name.
                const auto names = enumNames(static_cast<E*>(nullptr));
                // A whole number may be stored as signed or unsigned, and each is compared in its
                // own type: -1 read as unsigned would be huge, and a huge value read as signed
                // could turn negative.
                const bool inRange = j.is_number_unsigned()
                                         ? j.get<uint64_t>() < names.size()
                                         : j.get<int64_t>() >= 0 && j.get<int64_t>() < int64_t(names.size());
                if (!inRange) return "unknown member " + j.dump() + " (0 to " + std::to_string(names.size() - 1) + ")";
            }
            v = static_cast<E>(j.get<int>());
            return {};
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                const auto names = enumNames(static_cast<E*>(nullptr));
                for (size_t i = 0; i < names.size(); ++i) {
                    if (j.get<std::string>() == names[i]) {
                        v = static_cast<E>(i);
                        return {};
                    }
                }
                std::string known;
                for (const char* n : names) known += (known.empty() ? "" : ", ") + std::string(n);
                return "unknown member '" + j.get<std::string>() + "' (one of " + known + ")";
            }
        }
        return "expected an enumeration member, got " + jsonKind(j);
    }
    static nlohmann::json write(E v) {
        if constexpr (NamedEnum<E>) {
            const auto names = enumNames(static_cast<E*>(nullptr));
            // A negative value becomes a huge index, fails the test and is written as a number.
            const auto i = static_cast<size_t>(v);
            if (i < names.size()) return names[i];
        }
        return static_cast<int>(v);
    }
};

template <>
struct FieldCodec<Handle<SceneObject>> {
    static const char* typeName() { return "object"; }
    static std::string read(const nlohmann::json& j, Handle<SceneObject>& v, RefResolver& r) {
        // null stands for "no object"; write() gives it when the handle finds none.
        if (j.is_null()) {
            v.reset();
            return {};
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            return "expected {\"ref\": \"Path\"}, got " + jsonKind(j);
        std::string err;
        SceneObject* o = r.object(j["ref"].get<std::string>(), err);
        if (!o) return err;
        v = Handle<SceneObject>(o);
        return {};
    }
    static nlohmann::json write(const Handle<SceneObject>& v) {
        // A braced list of pairs that each begin with text becomes a JSON object, while the plain
        // numbers of the vector codecs become an array.
        if (auto* o = v.get()) return {{"ref", o->path()}};
        return nullptr;
    }
};

// These two must agree: the name the first gives on writing is the one the second searches for on
// reading.
const std::string& componentTypeName(const Component& c);
Component* findComponentByTypeName(SceneObject& o, const std::string& typeName);

// Covers handles to Component and to classes derived from it. T must be fully defined where this
// is used, as the base class test and the cast need its definition.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* typeName() { return "component"; }
    static std::string read(const nlohmann::json& j, Handle<T>& v, RefResolver& r) {
        if (j.is_null()) {
            v.reset();
            return {};
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            return "expected {\"ref\": \"Path\", \"component\": \"Type\"}, got " + jsonKind(j);
        std::string err;
        const std::string path = j["ref"].get<std::string>();
        SceneObject* o = r.objectForComponent(path, err);
        if (!o) return err;
        T* target = nullptr;
        if (j.contains("component")) {
            if (!j["component"].is_string()) return "\"component\" must be a type name";
            const auto type = j["component"].get<std::string>();
            Component* c = findComponentByTypeName(*o, type);
            if (!c) return fmt::format("object '{}' has no {}", path, type);
            // The component was found by name alone, so its class may have nothing to do with T;
            // the cast turns that mistake into a message.
            target = dynamic_cast<T*>(c);
            if (!target) return fmt::format("{} on '{}' is not the kind of component this field takes", type, path);
        } else {
            // The short form, without a type name, exists for reading only: write() always names
            // the type.
            target = o->getComponent<T>();
            if (!target) return fmt::format("object '{}' has no component of the kind this field takes", path);
        }
        v = Handle<T>(target);
        return {};
    }
    static nlohmann::json write(const Handle<T>& v) {
        if (auto* c = v.get()) return {{"ref", c->object().path()}, {"component", componentTypeName(*c)}};
        return nullptr;
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static const char* typeName() { return "template"; }
    static std::string read(const nlohmann::json& j, TemplateRef& v, RefResolver& r) {
        if (j.is_null()) {
            v = {};
            return {};
        }
        if (!j.is_object() || !j.contains("template") || !j["template"].is_string())
            return "expected {\"template\": \"name\"}, got " + jsonKind(j);
        std::string err;
        // Only the name is stored, but it is checked now, so a misspelt one is reported by this
        // read.
        if (!r.templateExists(j["template"].get<std::string>(), err)) return err;
        v.name = j["template"].get<std::string>();
        return {};
    }
    static nlohmann::json write(const TemplateRef& v) {
        if (v.empty()) return nullptr;
        return {{"template", v.name}};
    }
};

template <>
struct FieldCodec<LayerMask> {
    static const char* typeName() { return "layer mask"; }
    static std::string read(const nlohmann::json& j, LayerMask& v, RefResolver&) {
        // A non-negative number may be stored as signed or unsigned, so both are let in. A
        // negative one, such as -1 for "all layers", falls through to the message at the end.
        if (j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0)) {
            // Tested before narrowing: 4294967296 would otherwise become mask 0.
            if (j.get<uint64_t>() > 0xFFFFFFFFull) return "mask out of 32-bit range";
            v.bits = static_cast<uint32_t>(j.get<uint64_t>());
            return {};
        }
        if (j.is_array()) {
            LayerMask m;
            for (const auto& l : j) {
                if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31) return "layers are 0 to 31";
                // Layer n sets bit n, so [0, 2] sets 1 and 4, the bits of the number 5. A layer
                // listed twice changes nothing.
                m.bits |= 1u << l.get<int>();
            }
            v = m;
            return {};
        }
        return "expected a bit mask or a list of layers, got " + jsonKind(j);
    }
    static nlohmann::json write(const LayerMask& v) {
        // The list form is written even when the mask was read from a number.
        auto out = nlohmann::json::array();
        for (int i = 0; i < 32; ++i)
            if (v.contains(i)) out.push_back(i);
        return out;
    }
};

// {"target": "Path", "component": "Type", "call": "Op", "arg": value}; checked against the registry.
std::string readBinding(const nlohmann::json& j, OpBinding& v, RefResolver& r);
nlohmann::json writeBinding(const OpBinding& v);

// Only forwards, but it gives bindings the common shape, without which a list of bindings could
// not be stored.
template <>
struct FieldCodec<OpBinding> {
    static const char* typeName() { return "binding"; }
    static std::string read(const nlohmann::json& j, OpBinding& v, RefResolver& r) { return readBinding(j, v, r); }
    static nlohmann::json write(const OpBinding& v) { return writeBinding(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static const char* typeName() { return "list"; }
    static std::string read(const nlohmann::json& j, std::vector<T>& v, RefResolver& r) {
        if (!j.is_array()) return "expected a list, got " + jsonKind(j);
        // Filled aside and moved into `v` at the end, so one bad element leaves the old list
        // whole. T needs a default constructor, since the elements exist before they are read.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto err = FieldCodec<T>::read(j[i], out[i], r);
            // Positions count from 0 and nest: a fault in a list of lists reads "element 2:
            // element 0: ...".
            if (!err.empty()) return fmt::format("element {}: {}", i, err);
        }
        v = std::move(out);
        return {};
    }
    static nlohmann::json write(const std::vector<T>& v) {
        auto out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static const char* typeName() { return "array"; }
    static std::string read(const nlohmann::json& j, std::array<T, N>& v, RefResolver& r) {
        // Unlike a list, the length must match exactly: for N = 3, two elements are refused and
        // not filled up with defaults.
        if (!j.is_array() || j.size() != N) return fmt::format("expected a list of {}, got {}", N, jsonKind(j));
        std::array<T, N> out{};
        for (size_t i = 0; i < N; ++i) {
            auto err = FieldCodec<T>::read(j[i], out[i], r);
            if (!err.empty()) return fmt::format("element {}: {}", i, err);
        }
        v = out;
        return {};
    }
    static nlohmann::json write(const std::array<T, N>& v) {
        auto out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
};

}  // namespace engine
