/*
 * Checks the levels of scene files against their navigation meshes and returns the problems as
 * text, without starting the game. Each scene is flattened into a map from object path to world
 * position, and every later step finds its objects there by path or path prefix. For each level a
 * LevelManager lists, the ground gives the mesh, the mesh tests the spawn point, animals and ammo
 * crates, and the counted animals are compared with the objective's number. A level without ground
 * or mesh is reported once and its other checks are skipped, as they depend on the mesh.
 */
#include "app/LevelCheck.h"

#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/nav/NavLevel.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Assets.h"
#include "game/animals/AnimalFamily.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float kOnMesh = 3.f;  // metres from a placed point to the mesh

// A missing file and malformed JSON both give nullopt: the parser is told not to throw and returns
// a discarded value instead.
std::optional<json> readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// The component names that mark an animal, one for each species and class number from 1 to
// kClassesPerSpecies. Built on the first call and shared afterwards.
const std::set<std::string>& healthClasses() {
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        for (const auto& s : game::kSpecies)
            for (int n = 1; n <= game::kClassesPerSpecies; ++n) out.insert(game::numbered(s.health, n));
        return out;
    }();
    return names;
}

// One object of the scene with its world position (levels are laid out without rotation).
struct Placed {
    // Points into the parsed scene, which must therefore outlive the map and stay unchanged.
    const json* object = nullptr;
    glm::vec3 position{0.f};
};

// A missing or malformed position counts as zero, which puts the object at its parent's place. The
// contains() tests come first because [] on a const json must not be given an absent key.
glm::vec3 localPosition(const json& o) {
    if (!o.contains("transform") || !o["transform"].contains("position")) return glm::vec3(0.f);
    const json& p = o["transform"]["position"];
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        return glm::vec3(0.f);
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

// An object placed from a template may have no name of its own and then goes by the template's, so
// paths to it use that word.
std::string nameOf(const json& o) {
    if (o.contains("name") && o["name"].is_string()) return o["name"].get<std::string>();
    if (o.contains("template") && o["template"].is_string()) return o["template"].get<std::string>();
    return "";
}

// Adds the object and everything below it, summing positions on the way down: "Level2" at (100, 0,
// 0) with a child "Lion" at (5, 0, 3) gives "Level2/Lion" at (105, 0, 3).
void index(const json& o, const std::string& parent, glm::vec3 origin, std::map<std::string, Placed>& out) {
    const std::string path = parent.empty() ? nameOf(o) : parent + "/" + nameOf(o);
    const glm::vec3 at = origin + localPosition(o);
    out[path] = {&o, at};
    if (o.contains("children") && o["children"].is_array())
        for (const auto& c : o["children"]) index(c, path, at, out);
}

// Returns the first component of that type, or null. The pointer leads into `o` and is good only
// as long as `o` is.
const json* componentOf(const json& o, const std::string& type) {
    if (!o.contains("components") || !o["components"].is_array()) return nullptr;
    for (const auto& c : o["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Whether the object is an animal that the level objective counts: it carries an animal health
// component (itself or through its template) that is not a spawn manager's respawning animal.
bool countedAnimal(const json& o) {
    // `templ` is declared out here because `source` may point into it until the function returns.
    const json* source = &o;
    std::optional<json> templ;
    if (o.contains("template") && o["template"].is_string()) {
        const auto file = engine::Assets::find("templates/" + o["template"].get<std::string>() + ".json");
        templ = file ? readJson(*file) : std::nullopt;
        if (!templ || !templ->contains("object")) return false;
        source = &(*templ)["object"];
    }
    for (const std::string& type : healthClasses()) {
        const json* c = componentOf(*source, type);
        if (!c) continue;
        bool respawning = c->contains("fields") && (*c)["fields"].value("IsRandomEnemy", false);
        // Fields on the placed object override the template's: where the template says false and
        // the placement true, the animal respawns and is not counted. Without an override the
        // component's own value stands.
        if (o.contains("fields") && o["fields"].contains(type))
            respawning = o["fields"][type].value("IsRandomEnemy", respawning);
        return !respawning;
    }
    return false;
}

// Gives the mesh for the level as it is now. A baked file serves only if its stored hash equals
// that of the present geometry and settings, so a stale bake is passed over and the next place
// tried. `error` is handed only to the build at the end, whose result is not written to disk here.
std::optional<engine::NavMesh> meshFor(const engine::NavLevel& level, const std::string& name, std::string* error) {
    const auto geometry = level.geometry();
    const uint64_t want = engine::NavMesh::hashOf(geometry, level.settings);
    std::vector<fs::path> places;
    if (auto found = engine::Assets::find("navmesh/" + name + ".bin")) places.push_back(*found);
    places.push_back(engine::Assets::generatedFolder("navmesh") / (name + ".bin"));
    for (const auto& p : places) {
        auto mesh = engine::NavMesh::load(p);
        if (mesh && mesh->sourceHash() == want) return mesh;
    }
    return engine::NavMesh::build(geometry, level.settings, error);  // not baked yet: bake in memory
}

// Anything but an object, such as null, yields an empty path instead of an exception.
std::string refPath(const json& ref) { return ref.is_object() ? ref.value("ref", "") : ""; }

}  // namespace

// Problems are gathered rather than thrown, so one run lists them for all levels of the scene. An
// empty result can also mean that the file was unreadable or has no LevelManager.
std::vector<std::string> checkSceneLevels(const fs::path& sceneFile) {
    std::vector<std::string> problems;
    const std::string file = sceneFile.filename().string();
    const auto scene = readJson(sceneFile);
    if (!scene || !scene->contains("objects") || !(*scene)["objects"].is_array())
        return problems;  // the loader reports it
    std::map<std::string, Placed> objects;
    for (const auto& o : (*scene)["objects"]) index(o, "", glm::vec3(0.f), objects);

    for (const auto& [managerPath, placed] : objects) {
        const json* manager = componentOf(*placed.object, "LevelManager");
        if (!manager || !manager->contains("fields")) continue;
        const json& fields = (*manager)["fields"];
        const json levels = fields.value("Levels", json::array());
        const json spawns = fields.value("playerSpawns", json::array());
        const bool respawn = fields.value("respawnPlayer", false);
        for (size_t i = 0; i < levels.size(); ++i) {
            // Messages count levels from 1 while the arrays count from 0: level 3 is Levels[2] and
            // starts at playerSpawns[2].
            const int number = static_cast<int>(i) + 1;
            const std::string rootPath = refPath(levels[i]);
            auto say = [&](const std::string& path, const std::string& what) {
                problems.push_back(fmt::format("{}: {}: level {}: {}", file, path, number, what));
            };
            auto root = objects.find(rootPath);
            if (root == objects.end()) continue;  // an unresolved reference: the scene loader names it

            // The level's ground: the one LevelTerrain at or under its root.
            std::string groundPath, groundName;
            // rfind with position 0 tests for a prefix. The added slash keeps siblings apart:
            // "Level1/" matches "Level1/Ground" but not "Level10/Ground".
            for (const auto& [path, o] : objects)
                if ((path == rootPath || path.rfind(rootPath + "/", 0) == 0) &&
                    componentOf(*o.object, "LevelTerrain")) {
                    groundPath = path;
                    groundName =
                        (*componentOf(*o.object, "LevelTerrain")).value("fields", json::object()).value("level", "");
                }
            if (groundPath.empty()) {
                say(rootPath, "no LevelTerrain under the level, so it has no ground or navigation mesh");
                continue;
            }
            const auto levelFile = engine::Assets::find("levels/" + groundName + ".json");
            std::string error;
            const auto ground = levelFile ? engine::NavLevel::loadFile(*levelFile, &error) : std::nullopt;
            if (!ground) {
                // `error` holds the loader's reason only when there was a file to load; otherwise
                // the missing file is named.
                say(groundPath, levelFile ? error : "no level file levels/" + groundName + ".json");
                continue;
            }
            const auto mesh = meshFor(*ground, groundName, &error);
            if (!mesh) {
                say(groundPath, "no navigation mesh: " + error);
                continue;
            }

            // Stays empty when the level does not respawn the player or the spawn point is off the
            // mesh. The reach tests below are then skipped, so one bad spawn point does not bring
            // a complaint for each animal and crate.
            std::optional<glm::vec3> spawnAt;
            if (respawn) {
                const std::string spawnPath = i < spawns.size() ? refPath(spawns[i]) : "";
                auto spawn = objects.find(spawnPath);
                if (spawnPath.empty()) {
                    say(managerPath, "LevelManager.playerSpawns has no spawn point for this level");
                } else if (spawn != objects.end()) {
                    // Keeps the nearest point on the mesh, not the placed one, so that the reach
                    // tests start from walkable ground.
                    const auto on = mesh->nearestPoint(spawn->second.position, kOnMesh);
                    if (on.found) spawnAt = on.point;
                    else say(spawnPath, "the spawn point is not on the navigation mesh");
                }
            }

            int counted = 0;
            for (const auto& [path, o] : objects) {
                if (path.rfind(rootPath + "/", 0) != 0) continue;
                if (componentOf(*o.object, "LevelManager") == nullptr && o.object->contains("components")) {
                    // Spawn managers' points must stand where their animals can walk.
                    for (const char* type : {"LionManager", "ElephantManager", "RHINOCEROSManager"})
                        if (const json* m = componentOf(*o.object, type))
                            for (const auto& ref :
                                 m->value("fields", json::object()).value("SpawnPoints", json::array())) {
                                // A reference that resolves to no object is passed over; only
                                // points that exist are measured.
                                auto point = objects.find(refPath(ref));
                                if (point != objects.end() &&
                                    !mesh->nearestPoint(point->second.position, kOnMesh).found)
                                    say(point->first,
                                        "this spawn point of " + std::string(type) + " is not on the navigation mesh");
                            }
                }
                if (!countedAnimal(*o.object)) continue;
                // Counted before the mesh tests, so a misplaced animal still adds to the number
                // the objective must match.
                ++counted;
                const auto on = mesh->nearestPoint(o.position, kOnMesh);
                if (!on.found) say(path, "the animal is not on the navigation mesh");
                else if (spawnAt && !mesh->connected(*spawnAt, on.point, kOnMesh))
                    say(path, "the animal cannot be reached from the spawn point");
            }

            // Somewhere to restock, so that guns run dry never strand the player.
            int crates = 0;
            // Crates get the same two tests as the animals, on the mesh and within reach. A
            // misplaced crate is still counted, so it is reported for its place and not as missing
            // too.
            for (const auto& [path, o] : objects) {
                if (path.rfind(rootPath + "/", 0) != 0 || !componentOf(*o.object, "AmmoCrate")) continue;
                ++crates;
                const auto on = mesh->nearestPoint(o.position, kOnMesh);
                if (!on.found) say(path, "the ammo crate is not on the navigation mesh");
                else if (spawnAt && !mesh->connected(*spawnAt, on.point, kOnMesh))
                    say(path, "the ammo crate cannot be reached from the spawn point");
            }
            if (crates == 0)
                say(rootPath, "no AmmoCrate under the level: a player whose guns run dry could not restock");

            // The -1 never reaches a message, since a level without EnemyLeft is reported by its
            // empty path first. A component without the field reads as 0, which disagrees as soon
            // as one animal is counted.
            int total = -1;
            std::string objectivePath;
            for (const auto& [path, o] : objects)
                if (path.rfind(rootPath + "/", 0) == 0)
                    if (const json* left = componentOf(*o.object, "EnemyLeft")) {
                        objectivePath = path;
                        total = left->value("fields", json::object()).value("enterTotalEnimes", 0);
                    }
            if (objectivePath.empty()) say(rootPath, "no EnemyLeft under the level to count its animals");
            else if (total != counted)
                say(objectivePath,
                    fmt::format("EnemyLeft.enterTotalEnimes is {} but the level holds {} counted animals", total,
                                counted));
        }
    }
    return problems;
}

// Looks only at .json files directly in "scenes", not in folders below it. A missing folder gives
// an empty list, as the error_code overloads do not throw for it.
std::vector<std::string> checkAllLevels(const fs::path& assetsRoot) {
    std::vector<std::string> problems;
    const fs::path dir = assetsRoot / "scenes";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return problems;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
        for (auto& p : checkSceneLevels(f)) problems.push_back(std::move(p));
    return problems;
}

}  // namespace app
