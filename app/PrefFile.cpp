/*
 * Loads a preference store while passing its log lines on to stderr, and copies one store's typed
 * entries into another.
 */
#include "app/PrefFile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace app {

std::unique_ptr<engine::PrefStore> openPrefFile(const std::filesystem::path& file) {
    // The count before the load marks where its own lines begin, so earlier ones are not printed.
    const size_t before = engine::Log::lines().size();
    auto store = std::make_unique<engine::PrefStore>(file);
    if (!engine::Log::echoesToStderr()) {
        const auto& lines = engine::Log::lines();
        for (size_t i = before; i < lines.size(); ++i) std::fprintf(stderr, "%s\n", lines[i].c_str());
    }
    return store;
}

void copyPrefs(const engine::PrefStore& from, engine::PrefStore& to) {
    // `from` and `to` must be different stores, since `to` is cleared before `from` is read.
    to.deleteAll();
    for (const auto& e : from.entries()) {
        if (e.type == engine::PrefStore::Type::Int) to.setInt(e.key, std::get<std::int32_t>(e.value));
        else if (e.type == engine::PrefStore::Type::Float) to.setFloat(e.key, std::get<float>(e.value));
        else to.setString(e.key, std::get<std::string>(e.value));
    }
}

}  // namespace app
