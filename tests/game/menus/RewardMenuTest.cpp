/*
 * Covers the menu's sound switches, the wheel's countdown text, panel switching, and the rule that
 * grants stop at the largest int32. Tests set values in a store of their own, call the menu
 * components directly and then read the store, the audio sources or the icon. The restart test
 * alone uses a store kept in a file. The sound player allows only one living instance, so the
 * order in which players are created and destroyed matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include <unistd.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/menus/AudioManager_New.h"
#include "game/menus/DailyReward.h"
#include "game/menus/DailyRewardsInterface.h"
#include "game/menus/DeductionMoney.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/SettingsMenuListener.h"
#include "game/menus/SpinWheelListener.h"
#include "services/wheel/WheelPiece.h"

using engine::Prefs;

namespace {

class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
    }
    void TearDown() override { Prefs::use(nullptr); }
    game::AudioManager_New* player() {
        auto* o = world.createObject("Audio");
        sound = world.createObject("Sound", o)->addComponent<engine::AudioSource>();
        music = world.createObject("Music", o)->addComponent<engine::AudioSource>();
        auto* a = o->addComponent<game::AudioManager_New>();
        a->soundSource = sound;
        a->musicSource = music;
        // The sources are assigned only after the component was added to an active object, so the
        // stored volumes are applied here by hand.
        a->SetVolumes();
        return a;
    }
    engine::PrefStore store;
    engine::World world;
    engine::AudioSource* sound = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST(SpinCountdown, TextKeepsWholeHoursAndNeverReadsSixtySeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions of a second are cut off, so 59.99 reads 59 and never 60. A full day stays 24:00:00
    // instead of wrapping to zero, and a negative rest reads as zero.
    const Case cases[] = {{86400.0, "24:00:00"}, {86399.0, "23:59:59"}, {3599.5, "00:59:59"},
                          {59.99, "00:00:59"},   {0.4, "00:00:00"},     {-3.0, "00:00:00"}};
    for (const auto& c : cases) EXPECT_EQ(game::SpinWheelListener::countdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(Menu, StoredSwitchesMuteExactlyAtZero) {
    struct Case {
        int sound;  // -1: key absent
        int music;
        bool soundMuted;
        bool musicMuted;
    };
    // Only a stored 0 mutes. A missing key and an odd value such as 5 both leave the sound on.
    const Case cases[] = {{-1, -1, false, false}, {0, 1, true, false}, {1, 0, false, true}, {5, 0, false, true}};
    auto* a = player();
    for (const auto& c : cases) {
        // Clears what the case before stored, so that -1 really means an absent key.
        Prefs::deleteAll();
        if (c.sound >= 0) Prefs::setInt("SoundVolumed", c.sound);
        if (c.music >= 0) Prefs::setInt("MusicVolumed", c.music);
        a->SetVolumes();
        EXPECT_EQ(sound->mute, c.soundMuted) << c.sound;
        EXPECT_EQ(music->mute, c.musicMuted) << c.music;
    }
}

TEST_F(Menu, ASecondSoundPlayerRemovesItselfWhileTheFirstLives) {
    auto* first = player();
    // The first player gets a frame before the second is created, so it already holds the instance
    // when the second one starts.
    world.step(1.0 / 60);
    auto* second = world.createObject("Audio2")->addComponent<game::AudioManager_New>();
    auto* secondObject = &second->object();
    world.step(1.0 / 60);
    EXPECT_EQ(game::AudioManager_New::instance.get(), first);
    EXPECT_EQ(world.findByName("Audio2", true), nullptr);
    (void)secondObject;
}

TEST_F(Menu, SoundSwitchFromMissingAndFromADamagedValue) {
    auto* a = player();
    (void)a;
    auto* panel = world.createObject("Settings");
    auto* icon = world.createObject("Icon", panel)->addComponent<engine::Image>();
    auto* settings = panel->addComponent<game::SettingsMenuListener>();
    settings->soundToggleImage = icon;
    // Called by hand, because the image was assigned after the component had been added to an
    // active object.
    settings->onEnable();
    EXPECT_EQ(icon->sprite, settings->soundOnSprite) << "missing counts as on";
    settings->ToggleSound();
    // The default of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(Prefs::getInt("SoundVolumed", -1), 0);
    EXPECT_TRUE(sound->mute);
    EXPECT_EQ(icon->sprite, settings->soundOffSprite);
    EXPECT_EQ(icon->icon, settings->soundOffIcon) << "the drawn icon follows the picture";

    // The settings picture has a stricter rule than the player: here 5 shows as off, and the
    // toggle follows the picture and writes 1, which turns the sound on.
    Prefs::setInt("SoundVolumed", 5);
    settings->onEnable();
    EXPECT_EQ(icon->sprite, settings->soundOffSprite) << "only 1 shows as on";
    settings->ToggleSound();
    EXPECT_EQ(Prefs::getInt("SoundVolumed", -1), 1);
    EXPECT_FALSE(sound->mute);
}

TEST_F(Menu, SwitchesSurviveARestartOfTheGame) {
    // The process number keeps test runs going on at the same time apart, and clearing the folder
    // first removes anything left by an earlier run with the same number.
    const auto dir = std::filesystem::temp_directory_path() / ("hunt_menu_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        engine::PrefStore file(dir / "prefs.json");
        Prefs::use(&file);
        auto* first = player();
        auto* settings = world.createObject("Settings")->addComponent<game::SettingsMenuListener>();
        settings->onEnable();
        settings->ToggleSound();
        settings->TogglMusic();
        // The first player has to go, or the one created after the restart would find a living
        // instance and remove itself.
        world.destroyNow(&first->object());
        // The file store dies at the end of this block, so Prefs moves back to the fixture's store
        // before that.
        Prefs::use(&store);
    }
    engine::PrefStore reopened(dir / "prefs.json");
    Prefs::use(&reopened);
    // A new world and a store opened again from the file stand for the restarted game; the
    // switches can only come from disk.
    engine::World next;
    auto* o = next.createObject("Audio");
    o->setActive(false);  // as a scene loads: fields first, hooks after
    auto* s = next.createObject("Sound", o)->addComponent<engine::AudioSource>();
    auto* m = next.createObject("Music", o)->addComponent<engine::AudioSource>();
    auto* a = o->addComponent<game::AudioManager_New>();
    a->soundSource = s;
    a->musicSource = m;
    o->setActive(true);
    EXPECT_TRUE(s->mute);
    EXPECT_TRUE(m->mute);
    // The reopened store is local and ends before TearDown runs, so Prefs must stop using it here.
    Prefs::use(&store);
    std::filesystem::remove_all(dir);
}

// Either side may be null: the call then only shows the new panel or only hides the old one.
TEST_F(Menu, SwitchPanelSkipsAnAbsentPanel) {
    auto* shown = world.createObject("New");
    shown->setActive(false);
    game::MainMenuManager::SwitchPanel(nullptr, shown);
    EXPECT_TRUE(shown->activeSelf());
    game::MainMenuManager::SwitchPanel(shown, nullptr);
    EXPECT_FALSE(shown->activeSelf());
}

TEST_F(Menu, DoublingAHugeBalanceSaturatesInsteadOfWrapping) {
    auto* ui = world.createObject("Daily")->addComponent<game::DailyRewardsInterface>();
    // Twice this balance is far above the int32 range, so plain arithmetic would wrap.
    Prefs::setInt("score", std::numeric_limits<int32_t>::max() - 10);
    ui->Reward_2x();
    EXPECT_EQ(Prefs::getInt("score"), std::numeric_limits<int32_t>::max());
}

// Every grant of coins or items pays, and from a balance at the edge of the int32 range stops at the
// limit instead of wrapping negative.
TEST_F(Menu, EveryGrantStopsAtTheIntegerLimit) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    auto* o = world.createObject("Menus");
    auto* menu = o->addComponent<game::MainMenuManager>();
    auto* wheel = o->addComponent<game::SpinWheelListener>();
    auto* calendar = o->addComponent<game::DailyRewardsInterface>();
    auto* money = o->addComponent<game::DeductionMoney>();
    auto* chest = o->addComponent<game::DailyReward>();
    // One frame lets the components start before their grants are called.
    world.step(1.0 / 60);
    struct Case {
        const char* grant;
        const char* key;
        std::function<void()> run;
    };
    // Each case names the balance it pays into. The chest is clicked in nine runs without moving
    // the clock, and must pay from 10 every time: ChestClick itself does not hold back during the
    // wait.
    const Case cases[] = {
        {"reward menu advert", "score", [&] { menu->Rewed(); }},
        {"wheel prize", "score",
         [&] {
             services::WheelPiece piece;
             piece.amount = 500;
             wheel->SpinEnd(piece);
         }},
        {"calendar day", "score", [&] { calendar->OnClaimPrize(7); }},
        {"doubling", "score",
         [&] {
             // One doubling per claimed day: claim first, then double the balance as it was.
             const int32_t balance = Prefs::getInt("score");
             calendar->OnClaimPrize(1);
             Prefs::setInt("score", balance);
             calendar->Reward_2x();
         }},
        {"shop coins", "score", [&] { money->GiveCoin(1000); }},
        {"chest", "score", [&] { chest->ChestClick(); }},
        {"chest", "GiveHealth", [&] { chest->ChestClick(); }},
        {"chest", "grenade", [&] { chest->ChestClick(); }},
        {"shop grenades", "grenade", [&] { money->GiveGrenade(4); }},
        {"shop health packs", "GiveHealth", [&] { money->TransferHealth(4); }},
    };
    for (const auto& c : cases)
        for (const int32_t start : {10, kMax - 1, kMax}) {
            // Only the balance under test is reset. The chest pays into three at once, so in its
            // later cases the score is already at the limit and must not disturb the others.
            Prefs::setInt(c.key, start);
            c.run();
            // Thirty steps make half a second, enough for the wheel's delayed payment; the other
            // grants just wait along.
            for (int i = 0; i < 30; ++i) world.step(1.0 / 60);  // the wheel pays 0.2 s after it stops
            if (start == 10) EXPECT_GT(Prefs::getInt(c.key), start) << c.grant << " into " << c.key;
            else EXPECT_EQ(Prefs::getInt(c.key), kMax) << c.grant << " into " << c.key << " from " << start;
        }
}

}  // namespace
