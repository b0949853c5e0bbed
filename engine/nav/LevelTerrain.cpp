/*
 * Turns a level name into solid, walkable ground. load() checks the name, finds and parses the
 * file, samples the terrain into a height grid, adds colliders as child objects and hands a
 * navigation mesh to the world's NavSystem. It runs from onCreate when the name is already set,
 * otherwise from onStart. The grid in field_ feeds both the terrain collider and heightAt, so the
 * two agree. The mesh is registered under this component's handle, and onDestroy clears it by that
 * handle.
 */
#include "engine/nav/LevelTerrain.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Assets.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isPath(const std::string& level) { return fs::path(level).extension() == ".json"; }

// The name is pasted into file paths, so dots and separators are refused: it cannot leave its
// folder. The cast matters because isalnum is undefined for negative char values.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; });
}

// A baked mesh the assets already hold, else where this build keeps (and bakes) them.
fs::path meshPath(const std::string& name) {
    if (auto found = Assets::find("navmesh/" + name + ".bin")) return *found;
    return Assets::generatedFolder("navmesh") / (name + ".bin");
}

HeightFieldShape makeField(const NavTerrain& t) {
    HeightFieldShape f;
    f.cellSize = t.cell;
    // The small subtraction absorbs float error when the size is a whole number of cells:
    // 200.00002 still gives 201 columns, not 202. A size of 10 with 3 m cells rounds up to 4
    // cells, so 5 columns.
    f.columns = static_cast<int>(std::ceil(t.size.x / t.cell - 1e-4f)) + 1;
    f.rows = static_cast<int>(std::ceil(t.size.y / t.cell - 1e-4f)) + 1;
    // Centres the grid on the origin: 5 columns of 3 m span 12 m and start at x = -6. Heights are
    // stored row by row, the order heightAt reads them in.
    f.origin = {-(f.columns - 1) * t.cell * 0.5f, 0.f, -(f.rows - 1) * t.cell * 0.5f};
    f.heights.resize(static_cast<size_t>(f.columns) * f.rows);
    for (int z = 0; z < f.rows; ++z)
        for (int x = 0; x < f.columns; ++x)
            f.heights[static_cast<size_t>(z) * f.columns + x] = t.height(f.origin.x + x * t.cell,
                                                                         f.origin.z + z * t.cell);
    return f;
}

}  // namespace

void LevelTerrain::onCreate() {
    if (!level.empty()) load();
}

void LevelTerrain::onStart() {
    // Added in code to a live object: the level name came after onCreate.
    if (!tried_ && !level.empty()) load();
}

void LevelTerrain::onDestroy() {
    if (auto* nav = world().findSystem<NavSystem>()) nav->clearMesh(handleId());
}

float LevelTerrain::heightAt(float x, float z) const {
    const HeightFieldShape& f = field_;
    // Without at least one whole cell there is nothing to interpolate, as before a load, so the
    // terrain function answers directly.
    if (f.columns < 2 || f.rows < 2) return data_.terrain.height(x, z);
    const float gx = std::clamp((x - f.origin.x) / f.cellSize, 0.f, static_cast<float>(f.columns - 1));
    const float gz = std::clamp((z - f.origin.z) / f.cellSize, 0.f, static_cast<float>(f.rows - 1));
    // Capped at the last cell so that ix + 1 stays in the grid: with 5 columns, gx = 4 gives ix =
    // 3 and u = 1. Points outside were clamped to the border height above.
    const int ix = std::min(static_cast<int>(gx), f.columns - 2);
    const int iz = std::min(static_cast<int>(gz), f.rows - 2);
    const float u = gx - ix;
    const float v = gz - iz;
    auto h = [&](int dx, int dz) { return f.heights[static_cast<size_t>(iz + dz) * f.columns + ix + dx]; };
    // The same split of each cell the physics height field uses: the diagonal from (1, 0) to (0, 1).
    if (u + v <= 1.f) return h(0, 0) + u * (h(1, 0) - h(0, 0)) + v * (h(0, 1) - h(0, 0));
    // The far triangle is measured back from (1, 1). With h(1,1) = 10, h(0,1) = 4, h(1,0) = 2 and
    // u = v = 0.75 it gives 10 - 1.5 - 2 = 6.5. On the diagonal both formulas agree.
    return h(1, 1) + (1.f - u) * (h(0, 1) - h(1, 1)) + (1.f - v) * (h(1, 0) - h(1, 1));
}

std::string LevelTerrain::checkLevelName(const std::string& level) {
    if (level.empty()) return {};
    if (!isPath(level)) {
        if (plainName(level)) return {};
        return fmt::format("level '{}' is not a plain name of a file in the levels folder", level);
    }
    // A file by path (test fixtures) stays below the working folder.
    const fs::path p(level);
    // Compares whole path elements: "a/../cave.json" is refused, "a..b/cave.json" is not.
    const bool escapes = p.is_absolute() ||
                         std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
    if (escapes || !plainName(p.stem().string()))
        return fmt::format("level file '{}' must be a relative path without '..' and a plain file name", level);
    return {};
}

bool LevelTerrain::load() {
    // Set before any check, so a load that failed in onCreate is not repeated by onStart.
    tried_ = true;
    const std::string where = fmt::format("LevelTerrain on {}", object().path());
    if (const std::string bad = checkLevelName(level); !bad.empty()) {
        Log::error(fmt::format("{}: {}", where, bad));
        return false;
    }
    std::optional<fs::path> file;
    if (isPath(level)) {
        std::error_code ec;
        if (fs::exists(level, ec)) file = fs::path(level);
    } else {
        file = Assets::find("levels/" + level + ".json");
    }
    if (!file) {
        Log::error(fmt::format("{}: level '{}' not found ({})", where, level,
                               isPath(level) ? level : "assets/levels/" + level + ".json"));
        return false;
    }
    std::string error;
    auto parsed = NavLevel::loadFile(*file, &error);
    if (!parsed) {
        Log::error(fmt::format("{}: {}", where, error));
        return false;
    }
    data_ = std::move(*parsed);
    field_ = makeField(data_.terrain);

    // Each child gets its layer and collider before enter() hands it to the world.
    auto* terrain = world().createUnborn("Terrain", &object());
    terrain->setLayer(data_.terrain.layer);
    terrain->addComponent<TerrainCollider>()->setHeightField(field_);
    world().enter(terrain);

    obstacles_.clear();
    for (size_t i = 0; i < data_.boxes.size(); ++i) {
        const NavBox& b = data_.boxes[i];
        obstacles_.push_back({b.kind, b.centre, b.half, b.layer});
        // The number counts boxes of all kinds together: a rock followed by a tree become "rock 1"
        // and "tree 2".
        auto* o = world().createUnborn(fmt::format("{} {}", b.kind, i + 1), &object());
        o->setLayer(b.layer);
        o->transform().localPosition = b.centre;
        o->addComponent<BoxCollider>()->size = b.half * 2.f;
        world().enter(o);
    }
    // Set before the mesh is tried: without a mesh the colliders still stand, so load() returns
    // true and only hasMesh() stays false.
    loaded_ = true;

    const std::string name = isPath(level) ? fs::path(level).stem().string() : level;
    auto mesh = NavMesh::loadOrBake(meshPath(name), data_.geometry(), data_.settings, &error);
    if (!mesh) {
        Log::error(fmt::format("{}: no navigation mesh for '{}': {}", where, name, error));
        return true;
    }
    world().system<NavSystem>().setMesh(std::move(*mesh), handleId());
    hasMesh_ = true;
    return true;
}

namespace {
const Registration<LevelTerrain> reg("LevelTerrain", [](auto& t) {
    t.field("level", &LevelTerrain::level, &LevelTerrain::checkLevelName);
});
}

}  // namespace engine
