/*
 * Walks a player through small built scenes and checks where the body ends up: against a wall, at
 * the edge of a floor, through a masked layer, over a ramp and over terrain, then running,
 * crouching, jumping and looking. A move set once stays in force until it is changed, so each test
 * sets a direction, steps a number of frames and compares positions. The expected distances follow
 * from a walking speed of about 4 m/s. Where one bound shows that the body was stopped, another
 * often shows that it moved at all.
 */
#include "tests/fpskit/KitFixture.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/nav/LevelTerrain.h"

namespace fpskit::test {
namespace {

class MovementTest : public KitFixture {};

TEST_F(MovementTest, WallStopsTheWalkAndTheBodySlidesAlongIt) {
    floor();
    box("Wall", {0, 1, 3}, {8, 2, 0.4f});  // near face at z = 2.8
    auto p = player();
    frames(1);
    InputActions::setMove({0, 1});
    seconds(2);  // 8 m of walking, straight into the wall
    const glm::vec3 stopped = p.root->position();
    // The body's centre stops one radius short of the face, with 5 cm of slack. The lower bound
    // that follows rules out a player who never set off.
    EXPECT_LE(stopped.z, 2.8f - p.movement->radius + 0.05f);
    EXPECT_GT(stopped.z, 2.f);
    EXPECT_NEAR(stopped.x, 0.f, 0.01f);

    InputActions::setMove({1, 1});  // into the wall at 45°: only the sideways part moves
    seconds(0.5);
    // Half a second at 4 m/s is 2 m, of which at least 1.4 m is sideways, so 0.8 m tells sliding
    // from sticking. The wall reaches to x = 4, so the body cannot round its end in that time.
    EXPECT_GT(p.root->position().x, 0.8f);
    EXPECT_LE(p.root->position().z, 2.8f - p.movement->radius + 0.05f);
}

TEST_F(MovementTest, TheEdgeOfTheGroundHoldsThePlayerOnIt) {
    floor(10.f);  // ends at x = ±10
    auto p = player({8, 0, 0});
    frames(1);
    InputActions::setMove({1, 0});
    seconds(3);  // 12 m of walking, off the edge
    // Unhindered, the walk would end at x = 20. Height and grounded are checked too, so that
    // stopping at the edge is not confused with dropping over it.
    EXPECT_LE(p.root->position().x, 10.1f);
    EXPECT_NEAR(p.root->position().y, 0.f, 0.01f);
    EXPECT_TRUE(p.movement->grounded());
    InputActions::setMove({-1, 0});  // and back the way it came
    seconds(1);
    // One second back from about x = 10 ends near 6, so the edge holds the player without trapping
    // it.
    EXPECT_LT(p.root->position().x, 7.f);
}

TEST_F(MovementTest, BodiesOnWalkThroughLayersNeitherStopNorCarryThePlayer) {
    floor();
    box("Carcass", {0, 0.5f, 3}, {4, 1, 1}, 20);  // a dead animal's solid box across the way
    auto p = player();
    p.movement->walkThroughLayers = engine::LayerMask::of({20});
    frames(1);
    InputActions::setMove({0, 1});
    seconds(1.5);
    EXPECT_GT(p.root->position().z, 5.f);
    EXPECT_NEAR(p.root->position().y, 0.f, 0.01f);  // through it, not over it
    // The player is now near z = 6, beyond the box, whose far face is at z = 3.5. Unblocked, the
    // walk back would end near z = 0.
    p.movement->walkThroughLayers = {};
    InputActions::setMove({0, -1});
    seconds(1.5);
    EXPECT_GT(p.root->position().z, 3.f);  // without the mask the same box is a wall
}

TEST_F(MovementTest, FeetFollowASlopeUpAndDown) {
    // A 15° ramp rising towards +z.
    auto* ramp = world.createUnborn("Ramp");
    ramp->transform().localPosition = {0, 0, 10};
    ramp->transform().localRotation = engine::eulerDegrees({-15, 0, 0});
    ramp->addComponent<engine::BoxCollider>()->size = {10, 1, 30};
    world.enter(ramp);
    const glm::vec3 n = ramp->rotation() * glm::vec3(0, 1, 0);
    const glm::vec3 top = ramp->position() + n * 0.5f;
    // Height of the ramp's top plane above any x and z, found by solving n · (p - top) = 0 for y.
    // At 15° each metre along z adds sin 15° / cos 15°, about 0.27 m.
    auto surface = [&](glm::vec3 at) { return top.y - (n.x * (at.x - top.x) + n.z * (at.z - top.z)) / n.y; };

    auto p = player({0, 2, 0});
    seconds(1);  // drops onto the ramp
    EXPECT_NEAR(p.root->position().y, surface(p.root->position()), 0.05f);
    EXPECT_TRUE(p.movement->grounded());

    InputActions::setMove({0, 1});
    seconds(2.5);
    const glm::vec3 up = p.root->position();
    EXPECT_GT(up.z, 8.f);
    EXPECT_NEAR(up.y, surface(up), 0.05f);

    InputActions::setMove({0, -1});
    for (int i = 0; i < 60; ++i) {
        frames(1);
        // Checked every frame, because downhill the ground drops away by nearly 2 cm per step and
        // a body that only moved level would keep losing contact. A check at the end alone could
        // miss that.
        ASSERT_TRUE(p.movement->grounded()) << "left the ground walking downhill at frame " << i;
    }
    EXPECT_NEAR(p.root->position().y, surface(p.root->position()), 0.05f);
    EXPECT_LT(p.root->position().z, up.z - 3.f);
}

TEST_F(MovementTest, FeetFollowTheLevelTerrain) {
    auto* level = world.createUnborn("Level");
    level->addComponent<engine::LevelTerrain>()->level = "demo";
    world.enter(level);
    auto* terrain = level->getComponent<engine::LevelTerrain>();
    // Stops the test here if the level did not load, as every height below is compared with this
    // terrain.
    ASSERT_TRUE(terrain->loaded());
    auto p = player({-20, 3, -20});
    // Lets the fall from y = 3 finish first, so that it does not count towards the worst gap.
    seconds(1);
    InputActions::setMove({0.3f, 1});  // across the hills, clear of the rocks
    float worst = 0.f;
    for (int i = 0; i < 5 * 60; ++i) {
        frames(1);
        const glm::vec3 at = p.root->position();
        // Keeps the largest gap of all 300 frames, so a brief sink or hop on the way fails the
        // test even if the feet end up right.
        worst = std::max(worst, std::abs(at.y - terrain->heightAt(at.x, at.z)));
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_GT(p.root->position().z, -3.f);  // walked some 18 m
}

TEST_F(MovementTest, RunCrouchAndJump) {
    floor();
    auto p = player();
    frames(1);
    InputActions::setMove({0, 1});
    seconds(1);
    const float walked = p.root->position().z;
    EXPECT_NEAR(walked, p.movement->walkSpeed, 0.1f);
    InputActions::setHeld(Action::Run, true);
    seconds(1);
    // Measured from where the walk ended, so only the second spent running counts.
    EXPECT_NEAR(p.root->position().z - walked, p.movement->runSpeed, 0.1f);
    InputActions::setHeld(Action::Run, false);
    InputActions::setMove({0, 0});

    InputActions::press(Action::Crouch);
    frames(1);
    EXPECT_TRUE(p.movement->crouching());
    EXPECT_FLOAT_EQ(p.root->child("Camera")->transform().localPosition.y, p.movement->crouchEyeHeight);
    // Stands up again. This press and the jump are taken in the same frame, so rising from the
    // crouch must not swallow the jump.
    InputActions::press(Action::Crouch);

    InputActions::press(Action::Jump);
    float highest = 0.f;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        highest = std::max(highest, p.root->position().y);
    }
    // The peak of a throw straight up is v² / 2g: a speed of 6 under a gravity of 18 would give 1
    // m. The 90 frames above leave time to land again for the checks that follow.
    const float expected = p.movement->jumpSpeed * p.movement->jumpSpeed / (2 * p.movement->gravity);
    EXPECT_NEAR(highest, expected, 0.1f);
    EXPECT_NEAR(p.root->position().y, 0.f, 0.01f);
    EXPECT_TRUE(p.movement->grounded());
}

TEST_F(MovementTest, LookTurnsTheBodyAndTiltsTheCameraWithinLimits) {
    floor();
    auto p = player();
    frames(1);
    InputActions::addLook({90, 200});
    frames(1);
    EXPECT_NEAR(p.movement->yaw(), 90.f, 1e-3f);
    // A look of 200 degrees up is cut to the limit, while the yaw takes its 90 degrees in full.
    EXPECT_FLOAT_EQ(p.movement->pitch(), p.movement->maxPitch);
    const glm::vec3 f = p.root->forward();
    EXPECT_NEAR(f.x, 1.f, 1e-4f);  // a right turn faces +x
    EXPECT_GT(p.root->child("Camera")->forward().y, 0.9f);
    // Large enough to cross from the upper limit to the lower one in a single frame.
    InputActions::addLook({0, -500});
    frames(1);
    EXPECT_FLOAT_EQ(p.movement->pitch(), p.movement->minPitch);
}

}  // namespace
}  // namespace fpskit::test
