#pragma once
// Settings of this installation (web page addresses, advert identifiers, service addresses):
// built-in defaults, overridden by `--settings FILE`. Each session holds its own.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
public:
    // Loads a JSON object of overrides; false with the error in `error` (nothing changes then).
    static bool load(const std::string& path, std::string& error);
    static void setDefault(const std::string& key, nlohmann::json value);
    static void set(const std::string& key, nlohmann::json value);
    static std::string text(const std::string& key, const std::string& fallback = "");
    static bool flag(const std::string& key, bool fallback = false);
    static double number(const std::string& key, double fallback = 0.0);
    // Every value set over the defaults, as one JSON object (a recorded session keeps them).
    static nlohmann::json overrides();
};

}  // namespace engine
