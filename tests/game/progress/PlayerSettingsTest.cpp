// The player's volume and mouse settings: what a stored value (or a damaged one) means where it
// applies.

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PlayerSettings.h"
#include "game/progress/PrefKeys.h"

using engine::Prefs;
using game::PlayerSettings;

namespace {

class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::use(&store); }
    void TearDown() override { Prefs::use(nullptr); }
    engine::PrefStore store;
};

TEST_F(PlayerSettingsTest, TheMouseLookFollowsTheSensitivityAndTheInvertedLook) {
    EXPECT_EQ(PlayerSettings::look({2.f, 1.f}), glm::vec2(2.f, 1.f)) << "a fresh install looks as before";

    PlayerSettings::setMouseSensitivity(1.5f);
    PlayerSettings::setInvertLook(true);
    // Sensitivity scales both axes and the inverted look negates only the vertical one: 2 * 1.5 =
    // 3 and 1 * 1.5 * -1 = -1.5.
    EXPECT_EQ(PlayerSettings::look({2.f, 1.f}), glm::vec2(3.f, -1.5f));
    EXPECT_EQ(Prefs::getInt(game::keys::InvertLook, 0), 1);

    // Hand-edited values: out of range is clamped, an invert flag other than 1 is off.
    Prefs::setFloat(game::keys::MouseSensitivity, 40.f);
    Prefs::setInt(game::keys::InvertLook, 5);
    // The one-argument vec2 fills both components, so this also shows the vertical axis unflipped
    // with a flag of 5.
    EXPECT_EQ(PlayerSettings::look({1.f, 1.f}), glm::vec2(PlayerSettings::kMaxSensitivity));
    Prefs::setFloat(game::keys::MouseSensitivity, -1.f);
    // The lower clamp keeps a negative value from reversing the look on both axes.
    EXPECT_FLOAT_EQ(PlayerSettings::mouseSensitivity(), PlayerSettings::kMinSensitivity);
}

TEST_F(PlayerSettingsTest, TheStoredVolumesGoToTheMixersTwoBuses) {
    engine::World world;
    auto& mixer = world.system<engine::AudioSystem>().mixer();
    // With nothing stored, both buses get full volume.
    PlayerSettings::applyAudio(world);
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::Bus::Music), 1.f);
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::Bus::Effects), 1.f);

    PlayerSettings::setMusicVolume(0.3f);
    PlayerSettings::setEffectsVolume(7.f);  // stored clamped
    // The setter clamps before writing, so the store itself holds 1 and not 7.
    EXPECT_FLOAT_EQ(Prefs::getFloat(game::keys::EffectsVolume, 0.f), 1.f);
    // Written past the setter, -2 stays in the store as it is, and the clamp to 0 has to happen
    // when applyAudio reads it.
    Prefs::setFloat(game::keys::EffectsVolume, -2.f);  // a damaged file
    PlayerSettings::applyAudio(world);
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::Bus::Music), 0.3f);
    EXPECT_FLOAT_EQ(mixer.busVolume(engine::Bus::Effects), 0.f);
}

}  // namespace
