/*
 * Keeps two layers of JSON values per session, overrides above defaults, and answers typed reads
 * from them. A read looks the key up in the overrides, then in the defaults, and gives the
 * caller's fallback if neither has it or the value found is of another kind. Files and set() write
 * only the overrides, so setDefault() may come before or after them.
 */
#include "engine/core/Settings.h"

#include <fstream>
#include <map>

#include "engine/core/Session.h"

namespace engine {
namespace {
struct SettingsState {
    std::map<std::string, nlohmann::json> defaults;
    std::map<std::string, nlohmann::json> values;
};
SettingsState& state() { return Session::current().slot<SettingsState>(); }
const nlohmann::json* lookup(const std::string& key) {
    auto& s = state();
    if (auto it = s.values.find(key); it != s.values.end()) return &it->second;
    // Reached only if no override has the key. An override of the wrong kind, even a JSON null,
    // still hides the default, and the reader then returns its fallback.
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return &it->second;
    return nullptr;
}
}  // namespace

bool Settings::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read settings file " + path;
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "settings file " + path + " is not a JSON object";
        return false;
    }
    // Merges by top-level key: keys absent from the file keep earlier overrides, while a nested
    // object is replaced whole.
    for (auto& [k, v] : j.items()) state().values[k] = v;
    return true;
}

void Settings::setDefault(const std::string& key, nlohmann::json value) { state().defaults[key] = std::move(value); }
void Settings::set(const std::string& key, nlohmann::json value) { state().values[key] = std::move(value); }

std::string Settings::text(const std::string& key, const std::string& fallback) {
    const auto* v = lookup(key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

bool Settings::flag(const std::string& key, bool fallback) {
    const auto* v = lookup(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

double Settings::number(const std::string& key, double fallback) {
    const auto* v = lookup(key);
    return v && v->is_number() ? v->get<double>() : fallback;
}

nlohmann::json Settings::overrides() {
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [k, v] : state().values) all[k] = v;
    return all;
}

}  // namespace engine
