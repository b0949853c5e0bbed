/*
 * Tests NavMesh from building to storage: which geometry becomes walkable, nearest-point and
 * connectivity queries, refusal of bad input, and the file format with its checks. Most tests
 * build a mesh from small generated levels with common settings and then query it. The file tests
 * save a mesh, alter its bytes and load it again, expecting a message that names the cause. Those
 * for loadOrBake() also read the global log, which they clear between steps because they compare
 * its entire content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestLevels.h"

using engine::NavGeometry;
using engine::NavMesh;

namespace {

// Gives each test a directory of its own, named after the test, and removes it afterwards.
class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        dir_ = std::filesystem::temp_directory_path() /
               ("hunt_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown() may have left behind, since the
        // load-or-bake test depends on its file being missing at first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

// Builds with the shared test settings and moves the mesh out of the result, so that callers hold
// it by value.
NavMesh mustBuild(const NavGeometry& g) {
    std::string error;
    auto mesh = NavMesh::build(g, navtest::settings(), &error);
    EXPECT_TRUE(mesh) << error;
    return std::move(*mesh);
}

TEST_F(NavMeshTest, ConnectedFollowsWalksRoundWallsButNotThroughThem) {
    const NavMesh around = mustBuild(navtest::walled());
    EXPECT_TRUE(around.connected({-10, 0, 0}, {10, 0, 0}, 2.f)) << "round an end of the wall";
    NavGeometry closed = navtest::flat();
    // The half length of 25 carries the wall past both edges of the level, leaving no gap at its
    // ends to walk through.
    closed.addBox({0.0f, 1.5f, 0.0f}, {0.5f, 1.5f, 25.0f});  // from edge to edge
    const NavMesh split = mustBuild(closed);
    EXPECT_FALSE(split.connected({-10, 0, 0}, {10, 0, 0}, 2.f));
    // Both points lie west of the wall, which shows that the split mesh still connects within one
    // side.
    EXPECT_TRUE(split.connected({-10, 0, 0}, {-10, 0, 15}, 2.f));
    EXPECT_FALSE(split.connected({-10, 0, 0}, {500, 0, 0}, 2.f)) << "off the mesh";
}

TEST_F(NavMeshTest, BuildsTiledMeshAndFindsNearestPoints) {
    NavGeometry g = navtest::flat();
    g.addBox({0.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 2.0f});  // 3 m high block in the middle
    const NavMesh mesh = mustBuild(g);
    EXPECT_GE(mesh.tileCount(), 25);

    struct Case {
        const char* what;
        glm::vec3 p;
        float maxDistance;
        bool found;
    };
    // Rows come in pairs around the limit. The point at x = 23 is about 3 m off the level, so a
    // reach of 5 finds the mesh and a reach of 2 does not.
    const Case cases[] = {
        {"just above open ground", {10.0f, 0.5f, -7.0f}, 1.0f, true},
        {"too high above the ground", {10.0f, 3.0f, -7.0f}, 2.0f, false},
        {"beyond the level edge, within reach", {23.0f, 0.0f, 5.0f}, 5.0f, true},
        {"beyond the level edge, out of reach", {23.0f, 0.0f, 5.0f}, 2.0f, false},
        {"far outside", {500.0f, 0.0f, 500.0f}, 50.0f, false},
        {"not a number", {NAN, 0.0f, 0.0f}, 5.0f, false},
        {"negative distance", {10.0f, 0.0f, -7.0f}, -1.0f, false},
    };
    for (const Case& c : cases) {
        const engine::NearestPoint r = mesh.nearestPoint(c.p, c.maxDistance);
        EXPECT_EQ(r.found, c.found) << c.what;
        if (r.found) {
            EXPECT_LE(glm::distance(r.point, c.p), c.maxDistance + 1e-4f) << c.what;
            EXPECT_NEAR(r.point.y, 0.0f, 0.3f) << c.what;
        } else if (!std::isnan(c.p.x)) {
            EXPECT_EQ(r.point, c.p) << c.what << ": a miss returns the queried point";
        }
    }

    // The block is solid: neither the ground its walls enclose nor its top is walkable, so
    // points inside or above it snap to the ground beside it.
    for (float y : {0.0f, 3.0f}) {
        const engine::NearestPoint r = mesh.nearestPoint({0.0f, y, 0.0f}, 5.0f);
        ASSERT_TRUE(r.found) << y;
        EXPECT_LT(r.point.y, 0.5f) << y;
        // The block covers x and z from -2 to 2, so the larger of the two offsets is at least 2
        // exactly when the point is outside its footprint.
        EXPECT_GE(std::max(std::abs(r.point.x), std::abs(r.point.z)), 2.0f) << y;
    }
}

// Far searches walk the tiles' trees and skip what lies beyond the best point so far; they must
// still find the nearest point. The truth is a 0.5 m sampling of the mesh made of short searches
// (which look at every polygon near them), for points high above, beside a raised platform and
// off the level's edge.
TEST_F(NavMeshTest, FarSearchesFindTheNearestPointOfAll) {
    NavGeometry g = navtest::walled();
    g.addBox({-10.0f, 1.5f, -10.0f}, {3.0f, 1.5f, 3.0f});  // a platform whose top is walkable
    std::string error;
    const auto mesh = NavMesh::build(g, navtest::settings(), &error);
    ASSERT_TRUE(mesh) << error;
    std::vector<glm::vec3> surface;
    for (float x = -20.0f; x <= 20.0f; x += 0.5f)
        for (float z = -20.0f; z <= 20.0f; z += 0.5f)
            for (float y : {0.3f, 3.3f}) {
                // The two heights sample the ground and the platform's top separately: with a
                // reach of 0.6, a query at 0.3 cannot touch the top 3 m up, nor one at 3.3 the
                // ground.
                const engine::NearestPoint n = mesh->nearestPoint({x, y, z}, 0.6f);
                if (n.found) surface.push_back(n.point);
            }
    // Guards the reference itself: of the 81 x 81 x 2 = 13122 queries enough must hit, or a sparse
    // sample would make the comparison below meaningless.
    ASSERT_GT(surface.size(), 3000u);
    const glm::vec3 points[] = {{-10.0f, 25.0f, -10.0f}, {-4.0f, 9.0f, -12.0f},   {3.0f, 18.0f, 6.0f},
                                {30.0f, 6.0f, 4.0f},     {-27.0f, -5.0f, -26.0f}, {0.5f, 14.0f, 0.0f},
                                {-10.0f, 7.0f, -4.5f},   {12.0f, -9.0f, -3.0f}};
    for (const glm::vec3& p : points) {
        float truth = 1e9f;
        for (const glm::vec3& q : surface) truth = std::min(truth, glm::distance(p, q));
        const engine::NearestPoint n = mesh->nearestPoint(p, 60.0f);
        ASSERT_TRUE(n.found) << p.x << " " << p.y << " " << p.z;
        const float got = glm::distance(p, n.point);
        // No sampled point may be nearer than the answer, and the answer is no nearer than the
        // mesh allows (the sampling is half a metre apart).
        EXPECT_LE(got, truth + 1e-3f) << p.x << " " << p.y << " " << p.z;
        // On a half-metre grid a point is at most sqrt(0.25² + 0.25²), about 0.35 m, from the
        // nearest sample, so the true answer can beat the sampled one by no more than that on flat
        // ground.
        EXPECT_GE(got, truth - 0.4f) << p.x << " " << p.y << " " << p.z;
        // Asks again with a reach 5 cm shorter than the answer; a hit would mean that the long
        // search had missed something nearer.
        EXPECT_FALSE(mesh->nearestPoint(p, got - 0.05f).found) << "nothing nearer, " << p.x << " " << p.y;
    }
}

// Each row spoils one thing in the geometry or the settings, and the message must name that thing,
// so a refusal for another reason fails too.
TEST_F(NavMeshTest, RefusesBadGeometryAndSettingsWithAReason) {
    struct Case {
        const char* what;
        NavGeometry g;
        engine::NavBuildSettings s;
        const char* mentions;
    };
    NavGeometry badIndex = navtest::flat();
    badIndex.indices[4] = 999999;
    NavGeometry nanVertex = navtest::flat();
    nanVertex.vertices[3].y = NAN;
    NavGeometry badAreas = navtest::flat();
    // The list must hold one flag per triangle, and three entries do not match the flat level.
    badAreas.areas = {1, 2, 3};
    NavGeometry cliff;  // one vertical wall: nothing to walk on
    // All three corners have x = 0, so the triangle stands upright. The input is well formed, and
    // the build fails only because no surface can be walked on.
    cliff.addTriangle({0, 0, 0}, {0, 5, 0}, {0, 0, 5});
    engine::NavBuildSettings zeroCell = navtest::settings();
    zeroCell.cellSize = 0.0f;
    engine::NavBuildSettings badSlope = navtest::settings();
    badSlope.agentMaxSlope = 95.0f;
    NavGeometry farBox = navtest::flat();  // the cell count of its extent would not fit an int
    farBox.addBox({4.3e14f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    engine::NavBuildSettings tinyCell = navtest::settings();
    // A level about 40 m across would need some 4e10 cells along one side, far more than a 32-bit
    // int can count.
    tinyCell.cellSize = 1e-9f;
    engine::NavBuildSettings tallAgent = navtest::settings();
    tallAgent.agentHeight = 1e30f;
    std::vector<Case> cases;
    cases.push_back({"empty", NavGeometry{}, navtest::settings(), "no triangles"});
    cases.push_back({"index out of range", badIndex, navtest::settings(), "refers to vertex"});
    cases.push_back({"NaN vertex", nanVertex, navtest::settings(), "vertex 3"});
    cases.push_back({"area list size", badAreas, navtest::settings(), "area flags"});
    cases.push_back({"nothing walkable", cliff, navtest::settings(), "walkable"});
    cases.push_back({"zero cell size", navtest::flat(), zeroCell, "cellSize"});
    cases.push_back({"slope over 90", navtest::flat(), badSlope, "agentMaxSlope"});
    cases.push_back({"box far out", farBox, navtest::settings(), "beyond 100000 m of the origin"});
    cases.push_back({"cells too small for the extent", navtest::flat(), tinyCell, "cellSize is too small"});
    cases.push_back({"agent too many cells high", navtest::flat(), tallAgent, "agentHeight"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(NavMesh::build(c.g, c.s, &error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(NavMeshTest, UnwalkableAreaFlagsLeaveHolesInTheMesh) {
    NavGeometry g = navtest::flat();
    // One flag per triangle: 63 stays walkable here and 0 is left out of the mesh.
    g.areas.assign(g.triangleCount(), 63);
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        // A triangle counts as east if its first corner does, so the hole's edge follows the
        // triangles and not the line x = 0 exactly. The probes at x = -10 and x = 10 keep well
        // away from it.
        if (g.vertices[g.indices[t * 3]].x >= 0.0f) g.areas[t] = 0;  // east half is water
    }
    const NavMesh mesh = mustBuild(g);
    EXPECT_TRUE(mesh.nearestPoint({-10.0f, 0.0f, 0.0f}, 1.0f).found);
    EXPECT_FALSE(mesh.nearestPoint({10.0f, 0.0f, 0.0f}, 1.0f).found);
}

TEST_F(NavMeshTest, SavesAndLoadsTheSameMeshAndRefusesDamagedFiles) {
    const NavGeometry g = navtest::walled();
    const NavMesh mesh = mustBuild(g);
    const auto file = dir_ / "level.bin";
    std::string error;
    ASSERT_TRUE(mesh.save(file, &error)) << error;

    auto loaded = NavMesh::load(file, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->sourceHash(), NavMesh::hashOf(g, navtest::settings()));
    EXPECT_EQ(loaded->tileCount(), mesh.tileCount());
    EXPECT_EQ(loaded->polygonCount(), mesh.polygonCount());
    EXPECT_EQ(loaded->settings().cellSize, navtest::settings().cellSize);
    // Points beside the wall, inside it and near a corner of the level. The answers are compared
    // exactly, since loading should give back the same data and not just a similar mesh.
    for (glm::vec3 p : {glm::vec3(-5, 1, 3), glm::vec3(0, 0, 0), glm::vec3(19, 0, -19)}) {
        const auto a = mesh.nearestPoint(p, 3.0f);
        const auto b = loaded->nearestPoint(p, 3.0f);
        EXPECT_EQ(a.found, b.found);
        EXPECT_EQ(a.point, b.point);
    }

    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Takes the bytes by value, so each variant starts from its own copy and the original stays
    // intact. The temporary stream closes the file before the path is returned.
    auto writeVariant = [&](const std::string& name, std::vector<char> content) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    };
    std::vector<char> flipped = bytes;
    // XOR with a nonzero value is certain to change the byte, and the middle of the file lies in
    // the payload, which the checksum covers.
    flipped[bytes.size() / 2] ^= 0x5a;
    // The header survives this cut, so the loader can compare the payload size stored there with
    // what is left and report the length.
    std::vector<char> truncated(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 3));
    std::vector<char> future = bytes;
    // Byte 4 follows the four-byte magic. The checksum covers only the payload, so this must be
    // reported as a version problem and not as damage.
    future[4] = 9;  // format version
    struct Case {
        const char* what;
        std::filesystem::path path;
        const char* mentions;
    };
    const Case cases[] = {
        {"missing", dir_ / "nothing.bin", "cannot open"},
        {"flipped byte", writeVariant("flipped.bin", flipped), "damaged"},
        {"truncated", writeVariant("truncated.bin", truncated), "length"},
        {"newer version", writeVariant("future.bin", future), "version"},
        {"not a mesh", writeVariant("text.bin", {'h', 'e', 'l', 'l', 'o'}), "not a navigation mesh"},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that text from an earlier failure cannot satisfy the next
        // check.
        error.clear();
        EXPECT_FALSE(NavMesh::load(c.path, &error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

// Crafted files whose checksum matches: every count and index is checked before Detour sees it.
TEST_F(NavMeshTest, CraftedFilesWithAGoodChecksumAreRefusedAndRebaked) {
    const NavGeometry g = navtest::walled();
    const auto file = dir_ / "level.bin";
    ASSERT_TRUE(mustBuild(g).save(file, nullptr));
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // File: magic, version, source hash, payload hash (FNV-1a), payload size, then the payload:
    // settings (32 bytes), origin, tile width and height, max tiles, max polygons, tile count,
    // then each tile's size and Detour data (a 100-byte header, vertices, polygons ...).
    constexpr size_t kPayload = 32, kTileWidth = kPayload + 32 + 12, kFirstTile = kPayload + 64 + 4;
    // Overwrites n bytes in a copy of the good file, then recomputes the hash over everything from
    // the payload on and stores it at byte 16. Without that step each row would stop at the
    // checksum and never reach the check it is meant for.
    auto sealed = [&](size_t at, const void* value, size_t n) {
        std::vector<char> out = bytes;
        std::memcpy(out.data() + at, value, n);
        uint64_t h = 14695981039346656037ull;
        for (size_t i = kPayload; i < out.size(); ++i) {
            h ^= static_cast<unsigned char>(out[i]);
            h *= 1099511628211ull;
        }
        std::memcpy(out.data() + 16, &h, sizeof h);
        return out;
    };
    int32_t vertCount = 0;
    // Offset 28 in Detour's tile header holds the vertex count; the field after it, at 32, is the
    // size of the link pool that a later row sets to zero.
    std::memcpy(&vertCount, bytes.data() + kFirstTile + 28, sizeof vertCount);
    // Skips the 100-byte header and 12 bytes per vertex, rounded up to a multiple of 4, then the
    // 4-byte link index that opens a polygon. With 10 vertices that is 100 + 100 + 120 + 4 = 324,
    // the first polygon's first vertex index.
    const size_t firstPolygonVertex = kFirstTile + 100 + ((12 * static_cast<size_t>(vertCount) + 3) & ~size_t{3}) + 4;
    const float zero = 0.f, nan = std::nanf("");
    // As an index this is 65520, far above the number of vertices in a tile of this small level.
    const uint16_t farVertex = 0xfff0;
    const int32_t noLinks = 0, manyPolygons = 1 << 30;
    struct Case {
        const char* what;
        std::vector<char> content;
        const char* mentions;
    };
    const Case cases[] = {
        {"zero tile width", sealed(kTileWidth, &zero, 4), "tile size"},
        {"origin not a number", sealed(kPayload + 32, &nan, 4), "origin"},
        {"cell size not a number", sealed(kPayload, &nan, 4), "settings"},
        {"polygon names a missing vertex", sealed(firstPolygonVertex, &farVertex, 2), "names vertex"},
        {"no link pool", sealed(kFirstTile + 32, &noLinks, 4), "tile 0 is malformed"},
        {"max polygons beyond any index", sealed(kPayload + 56, &manyPolygons, 4), "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir_ / "crafted.bin";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(c.content.data(), static_cast<std::streamsize>(c.content.size()));
        std::string error;
        EXPECT_FALSE(NavMesh::load(path, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The check at the end of the loop compares the whole log, so lines from the previous row
        // must go first.
        engine::Log::clear();
        // The refused file is not fatal here: the mesh is baked from the geometry, and the log
        // gives the reason along with the file's name without its extension.
        auto rebaked = NavMesh::loadOrBake(path, g, navtest::settings(), &error);
        ASSERT_TRUE(rebaked) << error;
        EXPECT_TRUE(rebaked->nearestPoint(glm::vec3(0, 0, 0), 3.f).found);
        EXPECT_EQ(engine::Log::lines(), std::vector<std::string>{"nav: baked crafted at load (mesh damaged)"});
    }
}

TEST_F(NavMeshTest, HashFollowsGeometryAndSettings) {
    const NavGeometry g = navtest::walled();
    const auto base = NavMesh::hashOf(g, navtest::settings());
    // The level is generated a second time, so equal hashes show that only the content counts and
    // not the particular object.
    EXPECT_EQ(base, NavMesh::hashOf(navtest::walled(), navtest::settings()));
    NavGeometry moved = g;
    // One centimetre on a single vertex is enough to make a stored mesh count as stale.
    moved.vertices.back().x += 0.01f;
    EXPECT_NE(base, NavMesh::hashOf(moved, navtest::settings()));
    engine::NavBuildSettings wider = navtest::settings();
    wider.agentRadius = 0.6f;
    EXPECT_NE(base, NavMesh::hashOf(g, wider));
    engine::NavBuildSettings moreThreads = navtest::settings();
    moreThreads.threads = 3;
    EXPECT_EQ(base, NavMesh::hashOf(g, moreThreads)) << "worker count does not change the mesh";
}

// Takes one file through missing, current, stale and damaged in that order; each stage relies on
// the file the one before it left behind.
TEST_F(NavMeshTest, LoadOrBakeBakesMissingStaleAndDamagedMeshesOnce) {
    const auto file = dir_ / "Forest.bin";
    const NavGeometry g = navtest::walled();
    const auto s = navtest::settings();

    ASSERT_TRUE(NavMesh::loadOrBake(file, g, s));
    EXPECT_EQ(engine::Log::lines(), std::vector<std::string>{"nav: baked Forest at load (mesh missing)"});
    ASSERT_TRUE(std::filesystem::exists(file)) << "the bake is stored for next time";

    engine::Log::clear();
    auto again = NavMesh::loadOrBake(file, g, s);
    ASSERT_TRUE(again);
    EXPECT_TRUE(engine::Log::lines().empty()) << "an up-to-date mesh loads silently";

    NavGeometry changed = g;
    // The extra box changes the source hash, so the stored mesh, though intact, no longer belongs
    // to this geometry.
    changed.addBox({10.0f, 1.0f, 10.0f}, {1.0f, 1.0f, 1.0f});
    auto rebuilt = NavMesh::loadOrBake(file, changed, s);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(engine::Log::lines(), std::vector<std::string>{"nav: baked Forest at load (mesh stale)"});
    EXPECT_EQ(rebuilt->sourceHash(), NavMesh::hashOf(changed, s));
    // Reads the file again to show that the new bake replaced the old one on disk and was not just
    // returned to the caller.
    EXPECT_EQ(NavMesh::load(file)->sourceHash(), NavMesh::hashOf(changed, s));

    engine::Log::clear();
    {
        // Opening for both reading and writing keeps the existing content, so only the byte at 200
        // is replaced. That lies past the 32-byte header, in the part the checksum covers.
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(200);
        f.put('\x7f');
    }
    ASSERT_TRUE(NavMesh::loadOrBake(file, changed, s));
    EXPECT_EQ(engine::Log::lines(), std::vector<std::string>{"nav: baked Forest at load (mesh damaged)"});

    std::string error;
    // With no file to load and no triangles to bake there is nothing to fall back on, so the
    // build's own reason must reach the caller.
    EXPECT_FALSE(NavMesh::loadOrBake(dir_ / "Empty.bin", NavGeometry{}, s, &error));
    EXPECT_NE(error.find("no triangles"), std::string::npos);
}

}  // namespace
