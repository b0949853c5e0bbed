// hunt validate's level checks, on a small gameplay scene written by each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/LevelCheck.h"

namespace {

using nlohmann::json;

// Builds a scene as JSON, writes it to a temporary directory and hands the file to
// app::checkSceneLevels(), which returns one string per problem. Tests vary the animals, the
// expected total, the spawn point and the crate, and match the strings by object path and wording.
class LevelCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so that tests of this fixture run side by side don't share
        // or delete each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("hunt_levelcheck_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // One level on the demo ground: a spawn point at the centre, an ammo crate beside it (unless
    // `crateAt` is null) and the given level children.
    std::vector<std::string> check(json levelChildren, int total, json spawnAt = json::array({0, 1, 0}),
                                   json crateAt = json::array({3, 0, 3})) {
        // levelChildren is a copy, so the objects added here don't reach the caller's JSON.
        levelChildren.push_back(json::parse(
            R"({"name": "Ground", "components": [{"type": "LevelTerrain", "fields": {"level": "demo"}}]})"));
        if (!crateAt.is_null()) {
            json crate = json::parse(R"({"name": "AmmoCrate", "components": [{"type": "AmmoCrate"}]})");
            crate["transform"]["position"] = crateAt;
            levelChildren.push_back(crate);
        }
        // `total` is what the objective claims, passed apart from the animals so that a test can
        // make the two disagree.
        json objective = json::parse(R"({"name": "Objective", "components": [{"type": "EnemyLeft", "fields": {}}]})");
        objective["components"][0]["fields"]["enterTotalEnimes"] = total;
        levelChildren.push_back(objective);
        // The refs are paths of object names, so renaming an object here means changing its ref
        // and the paths the tests expect. Level1 is inactive, and its problems must be found all
        // the same.
        json scene = json::parse(R"({"name": "Test", "objects": [
            {"name": "Spawns", "children": [{"name": "Spawn1"}]},
            {"name": "Levels", "children": [{"name": "Level1", "active": false}]},
            {"name": "Game", "components": [{"type": "LevelManager", "fields": {
                "Levels": [{"ref": "Levels/Level1"}], "respawnPlayer": true, "playerSpawns": [{"ref": "Spawns/Spawn1"}]}}]}]})");
        // Indexes follow the order in the literal above: objects[0] is Spawns and objects[1] is
        // Levels.
        scene["objects"][0]["children"][0]["transform"]["position"] = spawnAt;
        scene["objects"][1]["children"][0]["children"] = levelChildren;
        const auto file = dir_ / "Test.json";
        // The temporary stream closes at the end of this statement, so the file is fully written
        // before the check reads it.
        std::ofstream(file) << scene.dump();
        return app::checkSceneLevels(file);
    }
    static json animal(const std::string& templ, const std::string& name, float x, float z) {
        json a;
        a["template"] = templ;
        a["name"] = name;
        a["transform"]["position"] = json::array({x, 0, z});
        return a;
    }
    // Adds a level of nesting, which shows in the reported paths as Levels/Level1/Animals/Boar2.
    static json group(json children) {
        json g;
        g["name"] = "Animals";
        g["children"] = std::move(children);
        return g;
    }
    // Both texts must occur in the same problem; a path in one and the wording in another is no
    // match.
    static bool mentions(const std::vector<std::string>& problems, const std::string& path, const std::string& what) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(path) != std::string::npos && p.find(what) != std::string::npos;
        });
    }

    std::filesystem::path dir_;
};

TEST_F(LevelCheckTest, AGoodLevelPassesAndRespawningAnimalsAreNotCounted) {
    json respawning = animal("lion_random", "Lion2", -12, 8);
    // Two animals are placed but the total is 1: the wolf counts and the lion_random doesn't.
    const auto problems = check(json::array({group(json::array({animal("wolf", "Wolf1", 12, 10), respawning}))}), 1);
    // The message after << is evaluated only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(LevelCheckTest, NamesEachFault) {
    // An animal far outside the ground, and a total that does not match the two placed.
    const auto problems = check(
        json::array({group(json::array({animal("wolf", "Wolf1", 12, 10), animal("boar", "Boar2", 400, 0)}))}), 3,
        json::array({0, 40, 0}));
    // The boar at x = 400 is off the mesh yet still among the 2 counted animals in the next
    // expectation.
    EXPECT_TRUE(mentions(problems, "Test.json: Levels/Level1/Animals/Boar2: level 1", "not on the navigation mesh"));
    EXPECT_TRUE(
        mentions(problems, "Levels/Level1/Objective", "enterTotalEnimes is 3 but the level holds 2 counted animals"));
    EXPECT_TRUE(mentions(problems, "Spawns/Spawn1", "the spawn point is not on the navigation mesh"));
    // The exact count shows that the valid wolf and crate add no problems of their own.
    EXPECT_EQ(problems.size(), 3u);
}

TEST_F(LevelCheckTest, ALevelNeedsAnAmmoCrateOnTheMesh) {
    const json animals = group(json::array({animal("wolf", "Wolf1", 12, 10)}));
    // The nullptr becomes a JSON null, which makes check() leave the crate out.
    EXPECT_TRUE(mentions(check(json::array({animals}), 1, json::array({0, 1, 0}), nullptr), "Levels/Level1: level 1",
                         "no AmmoCrate under the level"));
    const auto far = check(json::array({animals}), 1, json::array({0, 1, 0}), json::array({400, 0, 0}));
    EXPECT_TRUE(mentions(far, "Levels/Level1/AmmoCrate: level 1", "the ammo crate is not on the navigation mesh"));
    // A crate off the mesh is one problem; it isn't reported as missing too.
    EXPECT_EQ(far.size(), 1u);
}

TEST_F(LevelCheckTest, ALevelWithoutGroundIsReported) {
    // Written by hand because check() puts a ground in each level it builds.
    const json scene = json::parse(R"({"name": "Test", "objects": [{"name": "Level1"},
        {"name": "Game", "components": [{"type": "LevelManager", "fields": {"Levels": [{"ref": "Level1"}]}}]}]})");
    std::ofstream(dir_ / "Bare.json") << scene.dump();
    const auto problems = app::checkSceneLevels(dir_ / "Bare.json");
    // Asserted, since problems[0] is read next. The level has no crate or objective either, but
    // only the missing ground is reported.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Bare.json: Level1: level 1: no LevelTerrain"), std::string::npos) << problems[0];
}

// The game's own nine levels: they pass every check, and between them they hold every species in
// at least four kinds of country.
TEST(GameLevels, PassTheChecksAndCoverEverySpeciesInFourSettings) {
    const auto problems = app::checkAllLevels(HUNT_ASSETS_DIR);
    EXPECT_TRUE(problems.empty()) << problems.front();

    std::ifstream in(std::string(HUNT_ASSETS_DIR) + "/scenes/GamePlay.json");
    const json scene = json::parse(in);
    // `grounds` holds each level's ground as JSON text, so levels with equal settings count once.
    std::set<std::string> species, grounds, templates;
    int levels = 0;
    // A std::function, because the walk calls itself for the children.
    std::function<void(const json&)> walk = [&](const json& o) {
        if (o.contains("template")) templates.insert(o["template"].get<std::string>());
        for (const auto& c : o.value("components", json::array()))
            if (c.contains("fields") && c["fields"].contains("Zombie")) {
                // These animals are named in a component's field rather than placed as children,
                // so the template test above doesn't see them.
                templates.insert(c["fields"]["Zombie"]["template"].get<std::string>());
            } else if (c.value("type", "") == "LevelTerrain") {
                ++levels;
                std::ifstream lf(std::string(HUNT_ASSETS_DIR) + "/levels/" + c["fields"]["level"].get<std::string>() +
                                 ".json");
                grounds.insert(json::parse(lf)["ground"].dump());
            }
        for (const auto& child : o.value("children", json::array())) walk(child);
    };
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Levels") walk(o);
    // Cuts a template name at the first 2, 3 or underscore: lion_random becomes lion, while wolf
    // has none of these and stays whole. A species name containing one of those characters would
    // be cut short.
    for (const auto& t : templates) species.insert(t.substr(0, t.find_first_of("23_")));
    EXPECT_EQ(levels, 9);
    EXPECT_GE(grounds.size(), 4u);
    // Equality works both ways: a missing species fails, and so does a new template whose trimmed
    // name isn't listed.
    EXPECT_EQ(species, (std::set<std::string>{"bear", "boar", "cow", "elephant", "lion", "rhino", "stag", "wolf"}));
    // Looks at the untrimmed names, because an ordinary lion would satisfy the species set without
    // lion_random.
    EXPECT_TRUE(templates.count("lion_random") && templates.count("elephant_random") && templates.count("rhino_random"))
        << "the three spawn managers' animals";
}

}  // namespace
