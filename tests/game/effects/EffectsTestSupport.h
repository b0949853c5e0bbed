#pragma once
// A fresh world and clock per test, stepped at a fixed rate.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace effects_test {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setEcho(false); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    void seconds(double s, double dt = 1.0 / 60) { frames(static_cast<int>(s / dt + 0.5), dt); }
    engine::World world;
};

}  // namespace effects_test
