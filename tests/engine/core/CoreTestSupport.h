/*
 * Recorder components append "label.hook" strings to one list reached through events(), and
 * WorldTest empties that list before each test and steps its own world, so a test can compare the
 * exact order of hooks.
 */
#pragma once
// A fresh world and clock for each test, and a component that records its hooks.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace testing_support {

inline std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

class Recorder : public engine::Component {
public:
    std::string label = "r";
    void onCreate() override { events().push_back(label + ".create"); }
    void onEnable() override { events().push_back(label + ".enable"); }
    void onStart() override { events().push_back(label + ".start"); }
    // Counted, not logged, so events().back() still shows the last lifecycle hook after many
    // frames.
    void onFrame() override { ++frames; }
    void onDisable() override { events().push_back(label + ".disable"); }
    void onDestroy() override { events().push_back(label + ".destroy"); }
    int frames = 0;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        events().clear();
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    engine::World world;
};

}  // namespace testing_support
