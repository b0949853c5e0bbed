#include "engine/scene/Assets.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace fs = std::filesystem;
namespace {
// Process-wide: set at start, before any session runs, and only read after (sessions on other
// threads read it at once); the first read without a setting builds it, under the lock.
struct AssetState {
    std::mutex mutex;
    std::vector<fs::path> roots;
    fs::path exe;
    std::atomic<bool> built{false};
};
AssetState& state() {
    static AssetState s;
    return s;
}
void rebuild() {
    auto& s = state();
    s.roots.clear();
    auto add = [&](const fs::path& p) {
        std::error_code ec;
        if (!p.empty() && fs::is_directory(p, ec)) {
            const auto canon = fs::weakly_canonical(p, ec);
            for (auto& r : s.roots)
                if (r == canon) return;
            s.roots.push_back(canon);
        }
    };
    if (const char* env = std::getenv("HUNT_ASSETS")) add(env);
    if (!s.exe.empty()) {
        add(s.exe.parent_path() / "assets");
        add(s.exe.parent_path().parent_path() / "assets");
    }
#ifdef HUNT_ASSETS_DIR
    add(HUNT_ASSETS_DIR);
#endif
    s.built.store(true, std::memory_order_release);
}
}  // namespace

void Assets::setExecutable(const fs::path& exe) {
    std::lock_guard lock(state().mutex);
    std::error_code ec;
    state().exe = fs::weakly_canonical(exe, ec);
    rebuild();
}

void Assets::setRoot(const fs::path& root) {
    std::lock_guard lock(state().mutex);
    rebuild();
    auto& r = state().roots;
    std::error_code ec;
    r.insert(r.begin(), fs::weakly_canonical(root, ec));
}

const std::vector<fs::path>& Assets::roots() {
    if (!state().built.load(std::memory_order_acquire)) {
        std::lock_guard lock(state().mutex);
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

fs::path Assets::primaryRoot() {
    // The folder that holds the scenes is the one to report in messages.
    for (const auto& r : roots()) {
        std::error_code ec;
        if (fs::is_directory(r / "scenes", ec)) return r;
    }
    return roots().empty() ? fs::path("assets") : roots().front();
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
