#pragma once
// The game's access to saved values: static forwards to the store installed in the current
// session. Without one, the session's own in-memory store is used, so code run from tests never
// touches a real file by accident.

#include "engine/prefs/PrefStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Installs the store game code of this session reads and writes (not owned); nullptr goes
    // back to the session's in-memory store.
    static void use(PrefStore* store);
    static PrefStore& store();

    static std::int32_t getInt(std::string_view key, std::int32_t def = 0);
    static void setInt(std::string_view key, std::int32_t value);
    static float getFloat(std::string_view key, float def = 0.f);
    static void setFloat(std::string_view key, float value);
    static std::string getString(std::string_view key, std::string def = "");
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static bool flush();  // false (and logged) on an I/O failure
};

}  // namespace engine
