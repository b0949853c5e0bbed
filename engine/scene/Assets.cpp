/*
 * Keeps one ordered list of asset folders for the process and walks it from the front, so a file
 * in an earlier root hides its namesake in a later one. The list is filled under a mutex, by
 * setRoot or by the first call of roots(), and read afterwards without it. A rebuild clears the
 * list in place, so a reference from roots() must not be in use while setRoot runs.
 */
#include "engine/scene/Assets.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/core/ProgramPath.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Process-wide: set at start, before any session runs, and only read after (sessions on other
// threads read it at once); the first read without a setting builds it, under the lock.
struct AssetState {
    std::mutex mutex;
    fs::path override;  // setRoot
    std::vector<fs::path> roots;
    std::atomic<bool> built{false};
};

AssetState& state() {
    static AssetState s;
    return s;
}

// The caller holds the mutex. Roots are added in order of rank, since add() drops a folder that is
// already listed.
void rebuild() {
    auto& s = state();
    s.roots.clear();
    auto add = [&](const fs::path& p, bool mustExist = true) {
        std::error_code ec;
        if (p.empty() || (mustExist && !fs::is_directory(p, ec))) return;
        // Puts different spellings of one folder, such as a/./b and a/b, into one form for the
        // duplicate check; it also accepts a path that does not exist.
        const auto canon = fs::weakly_canonical(p, ec);
        if (std::find(s.roots.begin(), s.roots.end(), canon) == s.roots.end()) s.roots.push_back(canon);
    };
    add(s.override, false);
    if (const char* env = std::getenv("HUNT_ASSETS"); env && *env) add(env);
    if (const fs::path program = programPath(); !program.empty()) {
        // A program at build/bin/hunt gives build/bin/assets, then build/assets.
        add(program.parent_path() / "assets");
        add(program.parent_path().parent_path() / "assets");
    }
#ifdef HUNT_BUILD_ASSETS_DIR
    add(HUNT_BUILD_ASSETS_DIR);
#endif
#ifdef HUNT_ASSETS_DIR
    add(HUNT_ASSETS_DIR);
#endif
    // Pairs with the acquire load in roots(): a thread that sees true also sees the finished list.
    s.built.store(true, std::memory_order_release);
}

}  // namespace

void Assets::setRoot(const fs::path& root) {
    std::lock_guard lock(state().mutex);
    state().override = root;
    rebuild();
}

const std::vector<fs::path>& Assets::roots() {
    if (!state().built.load(std::memory_order_acquire)) {
        std::lock_guard lock(state().mutex);
        // Another thread may have built the list while this one waited for the lock.
        if (!state().built.load(std::memory_order_relaxed)) rebuild();
    }
    return state().roots;
}

std::optional<fs::path> Assets::find(const std::string& relative) {
    std::error_code ec;
    for (const auto& r : roots()) {
        auto p = r / relative;
        if (fs::exists(p, ec)) return p;
    }
    return std::nullopt;
}

std::vector<fs::path> Assets::folders(const std::string& sub) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& r : roots())
        if (fs::is_directory(r / sub, ec)) out.push_back(r / sub);
    return out;
}

fs::path Assets::primaryRoot() {
    for (const auto& r : roots()) {
        std::error_code ec;
        if (fs::is_directory(r / "scenes", ec)) return r;
    }
    return roots().empty() ? fs::path("assets") : roots().front();
}

fs::path Assets::generatedFolder(const std::string& sub) {
#ifdef HUNT_BUILD_ASSETS_DIR
    return fs::path(HUNT_BUILD_ASSETS_DIR) / sub;
#else
    return primaryRoot() / sub;
#endif
}

fs::path Assets::scenePath(const std::string& name) {
    if (auto p = find("scenes/" + name + ".json")) return *p;
    return primaryRoot() / "scenes" / (name + ".json");
}

fs::path Assets::templatePath(const std::string& name) {
    if (auto p = find("templates/" + name + ".json")) return *p;
    return primaryRoot() / "templates" / (name + ".json");
}

}  // namespace engine
