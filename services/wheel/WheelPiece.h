#pragma once
// One piece of the fortune wheel: what it pays, how likely it is, and how it looks.

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/ui/Icon.h"

namespace services {

struct WheelPiece {
    int amount = 0;                          // coins
    float chance = 1.f;                      // relative weight; 0 never wins
    std::string picture;                     // sprite drawn near the rim
    glm::vec4 color{0.9f, 0.6f, 0.2f, 1.f};  // the piece's slice
    engine::Icon icon = engine::Icon::None;  // what the renderer draws for the picture
};

}  // namespace services

namespace engine {

// Scene form: {"amount": 50, "chance": 2, "picture": "coin", "icon": "Coin", "color": [r, g, b, a]}.
template <>
struct FieldCodec<services::WheelPiece> {
    static const char* typeName() { return "wheel piece"; }
    static std::string read(const nlohmann::json& j, services::WheelPiece& v, RefResolver& r) {
        if (!j.is_object()) return "expected a wheel piece object, got " + jsonKind(j);
        services::WheelPiece out;
        for (const auto& [key, value] : j.items()) {
            std::string err;
            if (key == "amount") err = FieldCodec<int>::read(value, out.amount, r);
            else if (key == "chance") err = FieldCodec<float>::read(value, out.chance, r);
            else if (key == "picture") err = FieldCodec<std::string>::read(value, out.picture, r);
            else if (key == "icon") err = FieldCodec<Icon>::read(value, out.icon, r);
            else if (key == "color") err = FieldCodec<glm::vec4>::read(value, out.color, r);
            else return "unknown wheel piece key '" + key + "'";
            if (!err.empty()) return key + ": " + err;
        }
        if (out.chance < 0.f) return "chance: must not be negative";
        v = out;
        return {};
    }
    static nlohmann::json write(const services::WheelPiece& v) {
        return {{"amount", v.amount},
                {"chance", v.chance},
                {"picture", v.picture},
                {"icon", FieldCodec<Icon>::write(v.icon)},
                {"color", FieldCodec<glm::vec4>::write(v.color)}};
    }
};

}  // namespace engine
