// The game's controllers in assets/anim, driven the way the animals, the chaser and the
// start-mission dialog drive them, and the library that loads them.

#include "engine/anim/AnimatorLibrary.h"
#include "engine/anim/AnimatorState.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

std::shared_ptr<const AnimatorController> shipped(const std::string& name) {
    static AnimatorLibrary library;
    std::string problem;
    auto c = library.load(name, problem);
    EXPECT_NE(c, nullptr) << problem;
    return c;
}

struct Recorder {
    std::vector<std::string> calls;
    void step(AnimatorState& a, float dt, int steps = 1) {
        for (int i = 0; i < steps; ++i) a.update(dt, [this](std::string_view c) { calls.emplace_back(c); });
    }
};

TEST(AnimatorAssets, EveryShippedControllerIsValid) {
    const auto problems = AnimatorLibrary().validateAll();
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const char* name : {"animal", "chaser", "dialog"}) EXPECT_NE(shipped(name), nullptr) << name;
}

TEST(AnimatorAssets, AnimalWalksRunsAttacksWithItsAttackPointAndDies) {
    AnimatorState a(shipped("animal"));
    Recorder r;
    EXPECT_EQ(a.stateName(), "idle");
    a.setBool("walk", true);
    r.step(a, 1.0f / 30);
    EXPECT_EQ(a.stateName(), "walk");
    a.setBool("walk", false);  // a chase starts
    a.setBool("run", true);
    r.step(a, 1.0f / 30);
    EXPECT_EQ(a.stateName(), "run");

    // In reach: the controller stops and winds up, straight from the run.
    a.setBool("run", false);
    a.setBool("windUp", true);
    r.step(a, 1.0f / 30);
    EXPECT_EQ(a.stateName(), "windup");
    r.step(a, 1.0f / 30, 30);  // the crouch is held however long the wind-up lasts
    EXPECT_EQ(a.stateName(), "windup");
    a.setBool("windUp", false);  // the strike, in the same frame
    a.setTrigger("Attack");
    r.step(a, 1.0f / 30);
    EXPECT_EQ(a.stateName(), "attack");
    r.step(a, 1.0f / 30, 60);  // two seconds: the whole clip once (a call, the bite), then back to idle
    EXPECT_EQ(r.calls, (std::vector<std::string>{"AttackCall", "TurnOnAttackPoint", "TurnOffAttackPoint"}));
    EXPECT_EQ(a.stateName(), "idle");

    // A wind-up given up (the player backed away) stands up again without a bite.
    r.calls.clear();
    a.setBool("windUp", true);
    r.step(a, 1.0f / 30, 5);
    ASSERT_EQ(a.stateName(), "windup");
    a.setBool("windUp", false);
    r.step(a, 1.0f / 30);
    EXPECT_EQ(a.stateName(), "idle");
    EXPECT_TRUE(r.calls.empty());

    // Killed in the middle of a bite: the attack point is switched off as the death starts,
    // so a dead animal never keeps hurting the player.
    r.calls.clear();
    a.setTrigger("Attack");
    r.step(a, 1.0f / 30);
    r.step(a, 1.0f / 30, 15);  // half a second in: the point is on
    ASSERT_EQ(r.calls, (std::vector<std::string>{"AttackCall", "TurnOnAttackPoint"}));
    a.setTrigger("Die");
    r.step(a, 1.0f / 30, 2);
    EXPECT_EQ(a.stateName(), "die");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"AttackCall", "TurnOnAttackPoint", "TurnOffAttackPoint"}));

    // The body stays dead whatever the parameters say; 2.5 s later the animator is stopped.
    a.setTrigger("Attack");
    a.setBool("run", true);
    r.step(a, 1.0f / 30, 75);
    EXPECT_EQ(a.stateName(), "die");
    a.setEnabled(false);
    const float pose = a.normalizedTime();
    r.step(a, 1.0f / 30, 30);
    EXPECT_EQ(a.normalizedTime(), pose);
}

TEST(AnimatorAssets, ChaserFollowsItsBoolsAndDies) {
    AnimatorState a(shipped("chaser"));
    struct Frame {
        bool walk, run, attack;
        const char* state;
    };
    // Far: walk. Near but over 5 units: run. Close: attack. Far again: walk, though "Attack" stays set.
    const Frame frames[] = {{true, false, false, "walk"},
                            {false, true, false, "run"},
                            {false, false, true, "attack"},
                            {true, false, true, "walk"},
                            {false, false, true, "attack"}};
    for (const auto& f : frames) {
        a.setBool("walk", f.walk);
        a.setBool("run", f.run);
        a.setBool("Attack", f.attack);
        a.setBool("isattacking", false);
        a.update(1.0f / 30);
        EXPECT_EQ(a.stateName(), f.state);
    }
    // Dead is fired every frame once its health is gone; it plays once and stays.
    for (int i = 0; i < 60; ++i) {
        a.setTrigger("Dead");
        a.update(1.0f / 30);
    }
    EXPECT_EQ(a.stateName(), "dead");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
}

TEST(AnimatorAssets, DialogPulsesUntilDisabled) {
    AnimatorState a(shipped("dialog"));
    a.update(2.25f);
    EXPECT_EQ(a.stateName(), "pulse");
    EXPECT_EQ(a.loopCount(), 2u);
    a.setEnabled(false);  // the play button: the animation stops where it is
    a.update(1.0f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.25f);
}

class AnimatorLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("anim_lib_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        write("good.json", R"({"entry": "a", "states": {"a": {"length": 1, "loop": true}}})");
        write("bad.json", R"({"entry": "a", "states": {"a": {"length": -1}}})");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    std::filesystem::path dir_;
};

TEST_F(AnimatorLibraryTest, LoadsOnceAndReportsMissingOrBadControllers) {
    AnimatorLibrary lib({dir_});
    std::string problem;
    auto good = lib.load("good", problem);
    ASSERT_NE(good, nullptr) << problem;
    EXPECT_EQ(lib.load("good", problem), good);  // shared, not parsed again

    const struct {
        const char* name;
        std::string problem;
    } cases[] = {
        {"bad",
         (dir_ / "bad.json").string() + ": state \"a\": \"length\": must be a number of seconds above 0, got -1"},
        {"missing", "no animator controller \"missing\" (missing.json in the anim folders)"},
        {"../good", "animator controller name \"../good\" is not a plain file name"},
    };
    for (const auto& c : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {  // the same answer again from the cache
            std::string p;
            EXPECT_EQ(lib.load(c.name, p), nullptr);
            EXPECT_EQ(p, c.problem);
        }
    }
    const auto problems = lib.validateAll();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], cases[0].problem);
}

}  // namespace
}  // namespace engine
