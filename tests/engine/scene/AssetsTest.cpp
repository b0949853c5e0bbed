/*
 * Checks the order in which asset folders are searched and that a folder reached by two routes is
 * listed once. The fixture builds a temporary tree with two roots, hands one to Assets::setRoot
 * and the other to the environment, and undoes both afterwards. Both settings belong to the whole
 * process, so a test that changes them relies on TearDown to put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/scene/Assets.h"

namespace fs = std::filesystem;
using engine::Assets;

namespace {

// Two assets folders: one named as --assets names it, one through $HUNT_ASSETS.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(named_ / "anim");
        fs::create_directories(env_ / "anim");
        fs::create_directories(env_ / "sounds");
        // The old value is copied, because the pointer from getenv may not outlive the setenv that
        // follows.
        if (const char* old = std::getenv("HUNT_ASSETS")) oldEnv_ = old;
        ::setenv("HUNT_ASSETS", env_.c_str(), 1);
        Assets::setRoot(named_);
    }
    // An empty saved value stands for a variable that was not set, so it is removed rather than
    // set to nothing.
    void TearDown() override {
        if (oldEnv_.empty()) ::unsetenv("HUNT_ASSETS");
        else ::setenv("HUNT_ASSETS", oldEnv_.c_str(), 1);
        Assets::setRoot({});
        fs::remove_all(base_);
    }
    // The temporary stream closes at the end of its statement, so the file is complete on return.
    static void write(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "{}";
    }

    // The process id keeps test processes running side by side apart. This member must stay
    // declared before the two below, whose initialisers read it.
    fs::path base_ = fs::temp_directory_path() / ("hunt_assets_" + std::to_string(::getpid()));
    fs::path named_ = base_ / "named";
    fs::path env_ = base_ / "env";
    std::string oldEnv_;
};

TEST_F(AssetsTest, TheNamedFolderComesFirstThenHuntAssetsThenTheGamesOwn) {
    const auto& roots = Assets::roots();
    // At least two, since further roots may follow the pair made here.
    ASSERT_GE(roots.size(), 2u);
    // Compared in resolved form, because the temporary directory may itself be reached through a
    // symbolic link.
    EXPECT_EQ(roots[0], fs::weakly_canonical(named_));
    EXPECT_EQ(roots[1], fs::weakly_canonical(env_));

    write(named_ / "levels/a.json");
    write(env_ / "levels/a.json");
    write(env_ / "levels/b.json");
    EXPECT_EQ(Assets::find("levels/a.json"), fs::weakly_canonical(named_) / "levels/a.json");
    EXPECT_EQ(Assets::find("levels/b.json"), fs::weakly_canonical(env_) / "levels/b.json");
    EXPECT_FALSE(Assets::find("levels/none of these.json"));

    // Each loader's folders in the same order, only those that exist.
    const auto anim = Assets::folders("anim");
    ASSERT_GE(anim.size(), 2u);
    EXPECT_EQ(anim[0], fs::weakly_canonical(named_) / "anim");
    EXPECT_EQ(anim[1], fs::weakly_canonical(env_) / "anim");
    const auto sounds = Assets::folders("sounds");
    ASSERT_FALSE(sounds.empty());
    // SetUp makes no sounds folder under the named root, so the environment's moves up to first
    // place.
    EXPECT_EQ(sounds[0], fs::weakly_canonical(env_) / "sounds");
}

TEST_F(AssetsTest, AFolderNamedTwiceIsSearchedOnce) {
    ::setenv("HUNT_ASSETS", named_.c_str(), 1);
    Assets::setRoot(named_);
    const auto anim = Assets::folders("anim");
    EXPECT_EQ(std::count(anim.begin(), anim.end(), fs::weakly_canonical(named_) / "anim"), 1);
    // Taken away, the named folder is no longer searched.
    ::setenv("HUNT_ASSETS", env_.c_str(), 1);
    Assets::setRoot({});
    for (const auto& r : Assets::roots()) EXPECT_NE(r, fs::weakly_canonical(named_));
}

}  // namespace
