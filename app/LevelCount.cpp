/*
 * Builds the scene's objects in a throwaway world and walks them depth first until a LevelManager
 * turns up. Any builder error outranks a count already found.
 */
#include "app/LevelCount.h"

#include <functional>

#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFiles.h"
#include "game/progress/LevelManager.h"

namespace app {

std::optional<size_t> levelsInScene(const std::string& scene, std::string& error) {
    const std::string file = engine::SceneFiles::fileFor(scene);
    const nlohmann::json desc = engine::SceneFiles::read(file, error);
    if (!error.empty()) return std::nullopt;
    engine::World scratch;
    engine::SceneBuilder builder(scratch, file);
    builder.addObjects(desc["objects"]);
    std::optional<size_t> count;
    builder.check([&](const std::vector<engine::SceneObject*>& roots) {
        // A std::function, since the lambda has to call itself by name.
        std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
            // Stops the walk once a count is set, so the first manager in depth-first order
            // decides, even when it holds 0 levels.
            if (count) return;
            if (auto* manager = o.getComponent<game::LevelManager>()) count = manager->Levels.size();
            for (auto* child : o.children()) visit(*child);
        };
        for (auto* r : roots) visit(*r);
    });
    if (!builder.errors().empty()) {
        error = builder.errors().front().text();
        return std::nullopt;
    }
    if (!count) error = scene + " has no LevelManager";
    return count;
}

}  // namespace app
