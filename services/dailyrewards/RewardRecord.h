#pragma once
// What one calendar day gives: an amount, its unit ("coins") and a picture (a sprite and its icon).

#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/ui/Icon.h"

namespace services {

struct RewardRecord {
    int reward = 0;
    std::string unit;
    std::string sprite;
    engine::Icon icon = engine::Icon::None;
};

}  // namespace services

namespace engine {

// Scene form: {"reward": 100, "unit": "coins", "sprite": "coin", "icon": "Coin"}.
template <>
struct FieldCodec<services::RewardRecord> {
    static const char* typeName() { return "reward record"; }
    static std::string read(const nlohmann::json& j, services::RewardRecord& v, RefResolver& r) {
        if (!j.is_object()) return "expected a reward record object, got " + jsonKind(j);
        services::RewardRecord out;
        for (const auto& [key, value] : j.items()) {
            std::string err;
            if (key == "reward") err = FieldCodec<int>::read(value, out.reward, r);
            else if (key == "unit") err = FieldCodec<std::string>::read(value, out.unit, r);
            else if (key == "sprite") err = FieldCodec<std::string>::read(value, out.sprite, r);
            else if (key == "icon") err = FieldCodec<Icon>::read(value, out.icon, r);
            else return "unknown reward record key '" + key + "'";
            if (!err.empty()) return key + ": " + err;
        }
        v = out;
        return {};
    }
    static nlohmann::json write(const services::RewardRecord& v) {
        return {
            {"reward", v.reward}, {"unit", v.unit}, {"sprite", v.sprite}, {"icon", FieldCodec<Icon>::write(v.icon)}};
    }
};

}  // namespace engine
