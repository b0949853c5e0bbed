// Reads the level geometry the renderer draws from each LevelTerrain.
#include "engine/render/SceneRenderer.h"

#include "engine/core/World.h"
#include "engine/nav/LevelTerrain.h"

namespace engine {

// Builds one view for each enabled, loaded terrain. Ground colours are set only when the level
// gives them; otherwise the view keeps its defaults. The height callback holds the raw terrain
// pointer, so a view must not be asked for heights after its terrain is destroyed.
std::vector<LevelView> SceneRenderer::levels(const World& world) {
    std::vector<LevelView> out;
    for (const LevelTerrain* t : world.findObjectsOfType<LevelTerrain>(false)) {
        if (!t->isActiveAndEnabled() || !t->loaded()) continue;
        LevelView v;
        v.key = t->handleId();
        const NavLevel& level = t->data();
        v.terrain.size = level.terrain.size;
        v.terrain.cell = level.terrain.cell;
        if (level.ground.given) v.terrain.ground = {level.ground.grass, level.ground.lush, level.ground.dirt};
        v.height = [t](float x, float z) { return t->heightAt(x, z); };
        for (const auto& o : t->obstacles()) v.obstacles.push_back({o.kind, o.centre, o.half});
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace engine
