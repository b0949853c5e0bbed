// LevelTerrain on the demo level: colliders for the ground and each obstacle, and a mesh.
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/LevelTerrain.h"
#include "engine/nav/NavMeshQuery.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"

namespace {

using engine::LevelTerrain;

// Matches a part of any kept line, so a test that loads more than one level clears the log between
// loads, or an older message could satisfy the check.
bool logHas(const std::string& part) {
    for (const auto& l : engine::Log::lines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

class LevelTerrainTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setEcho(false); }
    // The object stays unborn until the level name is set, since entering the world is what starts
    // the load. On return the load has already succeeded or failed, so tests read loaded() without
    // stepping the world.
    LevelTerrain* load(const std::string& level) {
        auto* o = world.createUnborn("Level");
        auto* t = o->addComponent<LevelTerrain>();
        t->level = level;
        world.enter(o);
        return t;
    }
    engine::World world;
};

TEST_F(LevelTerrainTest, DemoBuildsTerrainObstaclesAndMesh) {
    LevelTerrain* t = load("demo");
    ASSERT_TRUE(t->loaded());
    ASSERT_TRUE(t->hasMesh());
    EXPECT_EQ(t->data().name, "Demo");
    EXPECT_EQ(t->data().terrain.size, glm::vec2(60, 60));

    auto* terrain = t->object().child("Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->getComponent<engine::TerrainCollider>(), nullptr);
    ASSERT_EQ(t->obstacles().size(), 5u);
    // Five obstacles and the "Terrain" child make six.
    EXPECT_EQ(t->object().children().size(), 6u);
    EXPECT_EQ(t->obstacles()[3].kind, "tree");
    EXPECT_EQ(t->obstacles()[4].kind, "crate");

    // A ray down meets the ground at heightAt, off the hill's flat spots too.
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(3.3f, -7.9f), glm::vec2(-20.5f, 14.2f), glm::vec2(27, 27)}) {
        // The ray starts at height 50 and reaches down to -50. The second part of the 2D point is
        // world z, not y.
        const auto hit = engine::Physics::raycast({p.x, 50, p.y}, {0, -1, 0}, 100.f);
        ASSERT_TRUE(hit) << p.x << ", " << p.y;
        EXPECT_EQ(hit->collider->object().name(), "Terrain");
        // heightAt must agree with the collider to 2 mm, while the level's own height function may
        // differ by up to 5 cm.
        EXPECT_NEAR(hit->point.y, t->heightAt(p.x, p.y), 2e-3f) << p.x << ", " << p.y;
        EXPECT_NEAR(hit->point.y, t->data().terrain.height(p.x, p.y), 0.05f);  // close to the smooth hills
    }
    // And on a rock, its top.
    for (const auto& o : t->obstacles()) {
        const auto hit = engine::Physics::raycast({o.centre.x, 50, o.centre.z}, {0, -1, 0}, 100.f);
        ASSERT_TRUE(hit);
        EXPECT_NE(dynamic_cast<engine::BoxCollider*>(hit->collider), nullptr) << o.kind;
        EXPECT_NEAR(hit->point.y, o.centre.y + o.half.y, 1e-2f) << o.kind;
    }

    // The mesh covers the open ground, not the inside of a rock.
    const auto open = engine::NavMeshQuery::samplePosition({0, 0, 0}, 2.f);
    ASSERT_TRUE(open.found);
    EXPECT_NEAR(open.point.y, t->heightAt(0, 0), 0.3f);
    const auto rock = t->obstacles()[0];
    // The search starts at the rock's centre, and its 5 m reach has to find open ground beside the
    // rock.
    const auto near = engine::NavMeshQuery::samplePosition({rock.centre.x, rock.centre.y, rock.centre.z}, 5.f);
    ASSERT_TRUE(near.found);
    // Takes the larger of the distances past the box's sides; above zero means outside on at least
    // one axis. With half sizes of 1, a point 1.3 away in x and 0.2 in z gives max(0.3, -0.8) =
    // 0.3, so it is outside.
    EXPECT_GT(std::max(std::fabs(near.point.x - rock.centre.x) - rock.half.x,
                       std::fabs(near.point.z - rock.centre.z) - rock.half.z),
              0.f);

    // Gone with its object: queries find no mesh.
    world.destroy(&t->object());
    world.step(1.0 / 60);
    EXPECT_FALSE(engine::NavMeshQuery::samplePosition({0, 0, 0}, 2.f).found);
}

TEST_F(LevelTerrainTest, ForestIsOpenAtTheCentre) {
    LevelTerrain* t = load("forest");
    ASSERT_TRUE(t->hasMesh());
    EXPECT_EQ(t->data().terrain.size, glm::vec2(200, 200));
    EXPECT_GE(t->obstacles().size(), 30u);
    EXPECT_LE(t->obstacles().size(), 60u);
    // Measured on the ground plane from the level's centre to an obstacle's centre, not to its
    // edge.
    for (const auto& o : t->obstacles()) EXPECT_GT(glm::length(glm::vec2(o.centre.x, o.centre.z)), 10.f);
    EXPECT_TRUE(engine::NavMeshQuery::samplePosition({0, t->heightAt(0, 0), 0}, 0.5f).found);
}

TEST_F(LevelTerrainTest, MissingOrBrokenLevelIsLoggedByName) {
    LevelTerrain* t = load("no_such_level");
    EXPECT_FALSE(t->loaded());
    EXPECT_TRUE(logHas("level 'no_such_level' not found"));
    // A failed load must not leave a NavSystem behind. This holds only while nothing else in this
    // test's world has asked for one.
    EXPECT_EQ(world.findSystem<engine::NavSystem>(), nullptr);

    // A level by path is relative to the working folder.
    const std::string bad = "broken_level.json";
    FILE* f = std::fopen(bad.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The layer of 40 is what the message must point at, by list index and field name, so the
    // other values have to stay acceptable to the loader.
    std::fputs(R"({"terrain": {"size": [10, 10]}, "boxes": [{"at": [1, 1], "half": [1, 1, 1], "layer": 40}]})", f);
    std::fclose(f);
    // Drops the first load's message so that the next check sees only this one.
    engine::Log::clear();
    t = load(bad);
    EXPECT_FALSE(t->loaded());
    EXPECT_TRUE(logHas("broken_level.json: boxes[0].layer: must be 0..31"));
    // The checks after the file is opened are EXPECTs, which carry on after a failure, so the file
    // is removed even then.
    std::remove(bad.c_str());
}

TEST_F(LevelTerrainTest, ALevelNameNeverReachesOutsideTheLevelsFolder) {
    // Such names once read a level from anywhere and wrote its baked mesh beside it.
    for (const std::string name :
         {"../demo", "../../levels/demo", "/tmp/x.json", "../x.json", "a/../../x.json", "de mo"}) {
        SCOPED_TRACE(name);
        // checkLevelName returns the reason for a refusal, or empty text when the name is
        // accepted. The load below must refuse the same names itself, since a level can be set
        // without asking first.
        EXPECT_FALSE(LevelTerrain::checkLevelName(name).empty());
        engine::Log::clear();
        LevelTerrain* t = load(name);
        EXPECT_FALSE(t->loaded());
        EXPECT_TRUE(logHas("LevelTerrain on Level: level"))
            << (engine::Log::lines().empty() ? "" : engine::Log::lines()[0]);
    }
    // A relative .json path is accepted along with plain names; what gets refused above includes
    // absolute paths, ".." parts and a space.
    for (const std::string name : {"demo", "forest_2", "tests/fixtures/levels/render_meadow.json"})
        EXPECT_EQ(LevelTerrain::checkLevelName(name), "") << name;

    // Scene loading (and so `hunt validate`) refuses the field with the object and field named.
    const auto* field = engine::TypeRegistry::find("LevelTerrain")->field("level");
    ASSERT_NE(field, nullptr);
    auto* o = world.createUnborn("Probe");
    auto* t = o->addComponent<LevelTerrain>();
    engine::NoRefs none;
    // Setting a field through the registry also reports by text: a reason when refused, empty when
    // taken.
    EXPECT_NE(field->set(*t, "../secret", none).find("not a plain name"), std::string::npos);
    EXPECT_EQ(field->set(*t, "demo", none), "");
    // The probe never enters the world, so setting "demo" on it loads no level.
    world.discardUnborn(o);
}

}  // namespace
