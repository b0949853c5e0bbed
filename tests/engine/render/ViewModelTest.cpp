// The held gun's motion, the camera's shake in a blast, and the guns' models.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/data/CameraShake.h"
#include "engine/render/data/ModelLibrary.h"
#include "engine/render/data/ViewModelMotion.h"

namespace engine {
namespace {

// Samples the motion at 400 points, with seconds running from 0 to 19.95 and stride from 0 to
// 39.9, and keeps the peaks, so no test depends on one lucky phase of the sway. The input is taken
// by value, which leaves the caller's copy as it was.
float largestSway(ViewModelInput in, float* largestRoll = nullptr) {
    float most = 0.f, roll = 0.f;
    for (int i = 0; i < 400; ++i) {
        in.seconds = float(i) * 0.05f;
        in.stride = float(i) * 0.1f;
        const ViewModelOffset o = viewModelMotion(in);
        // Only the sideways and vertical offsets count; movement along z, where the kick shows, is
        // left out.
        most = std::max(most, std::hypot(o.position.x, o.position.y));
        roll = std::max(roll, std::abs(o.rollDegrees));
    }
    if (largestRoll) *largestRoll = roll;
    return most;
}

TEST(ViewModelMotion, RecoilKicksBackAndUpByTheGunsStrengthAndSettles) {
    ViewModelInput in;
    in.kick = 1.f;
    const ViewModelOffset pistol = viewModelMotion(in);
    EXPECT_LT(pistol.position.z, -0.02f);  // back towards the eye
    EXPECT_GT(pistol.pitchDegrees, 3.f);   // muzzle up
    // At the same full kick, a recoil of 1.6 must lift the muzzle over 1.5 times as far, so the
    // strength has to scale the pitch almost in proportion.
    in.recoil = 1.6f;
    EXPECT_GT(viewModelMotion(in).pitchDegrees, pistol.pitchDegrees * 1.5f);
    // The recoil stays at 1.6 here, which shows that strength alone moves nothing once the kick
    // has run out.
    in.kick = 0.f;
    const ViewModelOffset rest = viewModelMotion(in);
    EXPECT_NEAR(rest.position.z, 0.f, 1e-6f);
    EXPECT_NEAR(rest.pitchDegrees, 0.f, 1e-6f);
}

TEST(ViewModelMotion, SwayIsSmallBobGrowsWithRunningAndAimingSteadiesBoth) {
    ViewModelInput still;
    const float idle = largestSway(still);
    EXPECT_GT(idle, 0.001f);  // alive, not frozen
    EXPECT_LT(idle, 0.01f);   // under a centimetre
    ViewModelInput walking = still;
    walking.walk = 1.f;
    float walkRoll = 0.f, runRoll = 0.f;
    const float walk = largestSway(walking, &walkRoll);
    ViewModelInput running = walking;
    running.running = true;
    const float run = largestSway(running, &runRoll);
    EXPECT_GT(walk, idle);
    EXPECT_GT(run, walk * 1.8f);
    EXPECT_GT(runRoll, walkRoll);
    // Aiming is laid over the full running bob, the largest motion measured here, and must leave
    // under 30% of it.
    running.aim = 1.f;
    EXPECT_LT(largestSway(running), run * 0.3f);
}

TEST(ViewModelMotion, AGunChangeDipsTheGunOutOfViewAndBackAndAimingCentresIt) {
    ViewModelInput in;
    in.raise = 0.f;
    const ViewModelOffset down = viewModelMotion(in);
    EXPECT_LT(down.position.y, -0.25f);
    EXPECT_LT(down.pitchDegrees, -20.f);
    in.raise = 1.f;
    // The tolerance of 5 mm leaves room for the idle sway, which goes on when the gun is fully
    // raised.
    EXPECT_NEAR(viewModelMotion(in).position.y, 0.f, 0.005f);

    const glm::vec3 hip(0.2f, -0.2f, 0.42f);
    // Exact equality: with no aim the hold must come back without even a rounding error.
    EXPECT_EQ(aimedHold(hip, 0.08f, 0.f), hip);
    const glm::vec3 sights = aimedHold(hip, 0.08f, 1.f);
    EXPECT_NEAR(sights.x, 0.f, 1e-6f);
    EXPECT_NEAR(sights.y, -0.08f, 1e-6f);  // the sight line runs through the eye
}

TEST(CameraShake, StrongerCloseByGoneFarAwayAndDyingOut) {
    const float radius = 6.f;
    EXPECT_GT(cameraShakeAmplitude(2.f, radius, 0.f), cameraShakeAmplitude(10.f, radius, 0.f));
    EXPECT_GT(cameraShakeAmplitude(10.f, radius, 0.f), 0.f);
    // Four radii is 24 units here, and the shake must be exactly zero there rather than merely
    // faint.
    EXPECT_EQ(cameraShakeAmplitude(radius * 4.f, radius, 0.f), 0.f);
    EXPECT_LT(cameraShakeAmplitude(2.f, radius, 1.f), cameraShakeAmplitude(2.f, radius, 0.f) * 0.1f);
    EXPECT_EQ(cameraShakeAmplitude(2.f, radius, -0.1f), 0.f);  // not before it went off
    // The factor 1.42 is just above the square root of 2, the length reached when two axes are
    // both at full amplitude.
    EXPECT_LE(glm::length(cameraShakeOffset(0.1f, 0.37f)), 0.1f * 1.42f);
    EXPECT_EQ(cameraShakeOffset(0.f, 0.37f), glm::vec3(0.f));
}

TEST(GunModels, EachGunHasItsOwnOutlineAMuzzleAheadAndTheSniperAScope) {
    const Model* pistol = ModelLibrary::find("pistol");
    const Model* smg = ModelLibrary::find("smg");
    const Model* rifle = ModelLibrary::find("rifle");
    const Model* sniper = ModelLibrary::find("sniper");
    // The pointers are dereferenced below, so a missing model has to end the test here.
    ASSERT_TRUE(pistol && smg && rifle && sniper);
    // Longer guns down the line, the pistol short and stockless.
    EXPECT_LT(pistol->size.z, 0.3f);
    EXPECT_LT(pistol->size.z, smg->size.z);
    EXPECT_LT(smg->size.z, rifle->size.z);
    EXPECT_LT(rifle->size.z, sniper->size.z);
    for (const Model* m : {pistol, smg, rifle, sniper}) {
        SCOPED_TRACE(m->name);
        EXPECT_GT(m->muzzle.z, 0.1f);  // in front of the grip
        EXPECT_GT(m->sightHeight, 0.f);
        EXPECT_GT(m->parts.front().mesh.triangleCount(), 60u);  // more than a box and a tube
    }
    EXPECT_GT(sniper->sightHeight, rifle->sightHeight + 0.02f) << "the scope rides above the receiver";
}

}  // namespace
}  // namespace engine
