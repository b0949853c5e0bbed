/*
 * Defines a gradient as a list of colour keys and teaches the field system to read and write it as
 * JSON. The gradient codec hands its list to the vector codec, which relies on the key codec for
 * the elements. Readers return an empty string on success and an error text otherwise.
 */
#pragma once
// A colour gradient: colour keys at times 0..1. In scene files:
//   {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, {"color": [0, 0, 1, 1], "time": 1}]}

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/FieldCodec.h"

namespace engine {

struct GradientColorKey {
    glm::vec4 color{1.f};
    float time = 0.f;  // 0 to 1
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;
};

template <>
struct FieldCodec<GradientColorKey> {
    static const char* typeName() { return "colour key"; }
    static std::string read(const nlohmann::json& j, GradientColorKey& v, RefResolver& r) {
        if (!j.is_object() || !j.contains("color")) return "expected {\"color\": [r, g, b, a], \"time\": t}";
        // Filled separately and copied to v only at the end, so a bad colour or time leaves the
        // caller's key untouched.
        GradientColorKey key;
        if (auto err = FieldCodec<glm::vec4>::read(j["color"], key.color, r); !err.empty()) return err;
        // A missing time is allowed and leaves the key at 0, whereas a missing colour is an error.
        if (j.contains("time")) {
            if (!j["time"].is_number()) return "time is not a number";
            key.time = j["time"].get<float>();
        }
        v = key;
        return {};
    }
    static nlohmann::json write(const GradientColorKey& v) {
        return {{"color", FieldCodec<glm::vec4>::write(v.color)}, {"time", v.time}};
    }
};

template <>
struct FieldCodec<Gradient> {
    static const char* typeName() { return "gradient"; }
    static std::string read(const nlohmann::json& j, Gradient& v, RefResolver& r) {
        if (!j.is_object() || !j.contains("colorKeys")) return "expected {\"colorKeys\": [...]}, got " + jsonKind(j);
        auto err = FieldCodec<std::vector<GradientColorKey>>::read(j["colorKeys"], v.colorKeys, r);
        // The prefix tells the scene author which member the inner error came from.
        return err.empty() ? err : "colorKeys: " + err;
    }
    static nlohmann::json write(const Gradient& v) {
        return {{"colorKeys", FieldCodec<std::vector<GradientColorKey>>::write(v.colorKeys)}};
    }
};

}  // namespace engine
