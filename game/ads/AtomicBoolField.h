#pragma once
// Scene fields of type bool that the advertising SDK's worker thread also touches: stored in
// scene files as plain booleans.

#include <atomic>

#include "engine/core/FieldCodec.h"

namespace engine {

template <>
struct FieldCodec<std::atomic<bool>> {
    static const char* typeName() { return "bool"; }
    static std::string read(const nlohmann::json& j, std::atomic<bool>& v, RefResolver&) {
        if (!j.is_boolean()) return "expected true or false, got " + jsonKind(j);
        v.store(j.get<bool>());
        return {};
    }
    static nlohmann::json write(const std::atomic<bool>& v) { return v.load(); }
};

}  // namespace engine
