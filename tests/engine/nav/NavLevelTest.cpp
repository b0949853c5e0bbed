/*
 * Follows a level from its JSON description to a baked mesh: reading the description into a
 * NavLevel, reporting what is wrong with a bad one, and running the baker as a separate program.
 * The fixture paths and the baker's path are macros supplied from outside the source, and the
 * fixture mesh must have been baked before the first test runs. The parsing tests work on strings
 * in memory, while the baker test uses a temporary directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/nav/NavLevel.h"
#include "engine/nav/NavMesh.h"

using engine::NavLevel;

namespace {

// Ties the description and the mesh file together: the hash stored in the mesh must equal the one
// computed from the geometry and settings read just now, so changing either without baking again
// fails here.
TEST(NavLevelTest, BuildRuleBakesTheFixtureAndTheMeshIsCurrent) {
    std::string error;
    const auto level = NavLevel::loadFile(NAV_FIXTURE_JSON, &error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->name, "SmallLevel");
    EXPECT_EQ(level->settings.tileSize, 32);
    EXPECT_EQ(level->settings.agentHeight, engine::NavBuildSettings{}.agentHeight) << "unset fields keep defaults";
    ASSERT_EQ(level->boxes.size(), 2u);
    // "at" stands the box on the terrain.
    const engine::NavBox& rock = level->boxes[0];
    // Centre height minus half height is the underside of the box, which should meet the terrain
    // at the rock's own x and z.
    EXPECT_NEAR(rock.centre.y - rock.half.y, level->terrain.height(5.0f, 3.0f), 0.2f);

    const auto mesh = engine::NavMesh::load(NAV_FIXTURE_BIN, &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->sourceHash(), engine::NavMesh::hashOf(level->geometry(), level->settings));
    // On the hills, beside the rock but not in it.
    const auto beside = mesh->nearestPoint({5.0f, level->terrain.height(5.0f, 3.0f), 3.0f}, 4.0f);
    ASSERT_TRUE(beside.found);
    // The query starts at the rock's centre. Taking the larger of the x and z offsets measures
    // against a square, so the answer must lie outside the 2 m square around that centre.
    EXPECT_GT(std::max(std::abs(beside.point.x - 5.0f), std::abs(beside.point.z - 3.0f)), 1.0f);
}

// Each row pairs a bad description with a piece of the message it must give, which in most rows
// starts with the path of the field, array index included.
TEST(NavLevelTest, BadDescriptionsNameTheFieldAtFault) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Unknown keys are errors, so the misspelt "cellsize" is reported instead of silently leaving
    // the default. Size limits come in two kinds: 1e300 does not fit a float and fails on its own
    // field, while 1e6 does fit and fails because the box reaches too far.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"boxes": []})", "terrain: missing"},
        {R"({"terrain": {"size": [10]}})", "terrain.size: expected 2 numbers"},
        {R"({"terrain": {"size": [10, -1]}})", "terrain.size: must be above 0"},
        {R"({"terrain": {"size": [10, 10], "cell": "big"}})", "terrain.cell: expected a number"},
        {R"({"terrain": {"size": [10, 10], "hills": [{"amplitude": 1, "wavelength": [0, 3]}]}})",
         "terrain.hills[0].wavelength: must be above 0"},
        {R"({"terrain": {"size": [10, 10]}, "boxes": [{"at": [1, 2]}]})", "boxes[0].half: missing"},
        {R"({"terrain": {"size": [10, 10]}, "boxes": [{"half": [1, 1, 1]}]})", "boxes[0]: give either"},
        {R"({"terrain": {"size": [10, 10]}, "boxes": [{"at": [1, 2], "half": [1, 0, 1]}]})",
         "boxes[0].half: must be above 0"},
        {R"({"terrain": {"size": [10, 10]}, "settings": {"cellsize": 0.3}})", "settings.cellsize: unknown field"},
        {R"({"terrain": {"size": [10, 10]}, "settings": {"tileSize": 1.5}})", "settings.tileSize: expected an integer"},
        {R"({"terrain": {"size": [10, 10]}, "extra": 1})", "extra: unknown field"},
        {R"({"terrain": {"size": [10, 10]}, "ground": {"grass": [0.3, 0.5]}})", "ground.grass: expected 3 numbers"},
        {R"({"terrain": {"size": [10, 10]}, "ground": {"dirt": [0.3, 1.5, 0]}})",
         "ground.dirt: colour parts must be 0..1"},
        {R"({"terrain": {"size": [10, 10]}, "ground": {"sand": [0.3, 0.5, 0.1]}})", "ground.sand: unknown field"},
        // Coordinates the baker cannot turn into cell counts.
        {R"({"terrain": {"size": [10, 10]}, "boxes": [{"centre": [1, 0, 0], "half": [1, 1, 1]},
                                                      {"centre": [4.3e14, 0, 0], "half": [1, 1, 1]}]})",
         "boxes[1]: the rock at (4.3e+14, 0, 0) reaches beyond 100000 m"},
        {R"({"terrain": {"size": [10, 10]}, "boxes": [{"at": [0, -2e5], "half": [1, 1, 1], "kind": "tree"}]})",
         "boxes[0]: the tree at"},
        {R"({"terrain": {"size": [10, 10]}, "boxes": [{"at": [0, 0], "half": [1, 1e6, 1]}]})", "boxes[0]: the rock"},
        {R"({"terrain": {"size": [10, 10]}, "boxes": [{"at": [0, 0], "half": [1e300, 1, 1]}]})",
         "boxes[0].half: out of range"},
        {R"({"terrain": {"size": [3e5, 10], "cell": 100}})", "terrain.size: reaches beyond 100000 m"},
        {R"({"terrain": {"size": [10, 10], "base": 2e5}})", "terrain: base and hills reach beyond"},
        {R"({"terrain": {"size": [10, 10], "hills": [{"amplitude": 1e38, "wavelength": [3, 3]},
                                                      {"amplitude": 1e38, "wavelength": [3, 3]}]}})",
         "terrain: base and hills reach beyond"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(NavLevel::parse(c.json, "level.json", &error)) << c.json;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the message begins with the name passed to parse().
        EXPECT_EQ(error.rfind("level.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(NavLevelTest, GroundColoursAreReadWhereGivenAndDefaultElsewhere) {
    std::string error;
    const auto level = NavLevel::parse(R"({"terrain": {"size": [10, 10]}, "ground": {"grass": [0.7, 0.6, 0.3]}})",
                                       "level.json", &error);
    ASSERT_TRUE(level) << error;
    EXPECT_TRUE(level->ground.given);
    EXPECT_FLOAT_EQ(level->ground.grass.r, 0.7f);
    EXPECT_EQ(level->ground.dirt, engine::NavGroundColours{}.dirt);
    // Without a "ground" section the flag stays false, which lets a caller tell chosen colours
    // from defaults.
    EXPECT_FALSE(NavLevel::parse(R"({"terrain": {"size": [10, 10]}})", "level.json", &error)->ground.given);
}

TEST(NavLevelTest, BakerRefusesABadDescriptionAndKeepsTheOldMesh) {
    const auto dir = std::filesystem::temp_directory_path() / "hunt_navbake_test";
    std::filesystem::create_directories(dir);
    const auto bad = dir / "bad.json";
    const auto out = dir / "out.bin";
    // The temporary streams close at the end of their statements, so both files are complete
    // before the baker starts.
    std::ofstream(bad) << R"({"terrain": {"size": [10, 10]}, "boxes": [{"at": [1], "half": [1, 1, 1]}]})";
    std::ofstream(out) << "previous";
    // The shell sends the baker's error output to a file, since std::system() returns only a
    // status.
    const std::string cmd = std::string(NAVBAKE_EXE) + " " + bad.string() + " " + out.string() + " 2>" +
                            (dir / "err.txt").string();
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::ifstream err(dir / "err.txt");
    const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("boxes[0].at: expected 2 numbers"), std::string::npos) << message;
    std::ifstream kept(out);
    const std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    // The old content survives only if the baker leaves the output alone until the description has
    // been accepted.
    EXPECT_EQ(content, "previous");
    std::filesystem::remove_all(dir);
}

}  // namespace
