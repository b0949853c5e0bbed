/*
 * Checks how the two progress records, Preference and Preferences, read and write the preference
 * store. Instance() copies the stored values at the moment of the call, and changes to that copy
 * stay in memory until Save() or a setter that saves by itself writes them. Code elsewhere may
 * write the same keys directly, so a record has to be read after such a write and before its own
 * save.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/Preference.h"
#include "game/progress/Preferences.h"

using engine::Prefs;
using game::Preference;
using game::Preferences;

namespace {

class Records : public ::testing::Test {
protected:
    void SetUp() override { Prefs::use(&store); }
    void TearDown() override { Prefs::use(nullptr); }
    engine::PrefStore store;
};

TEST_F(Records, FreshInstallGivesTheDefaults) {
    const Preference p = Preference::Instance();
    EXPECT_EQ(p._level, 1);
    EXPECT_EQ(p._levelUnlock, 1);
    EXPECT_EQ(p._score, 0);
    EXPECT_EQ(p._rateUs, 1);
    EXPECT_EQ(p._control, 1);
    EXPECT_EQ(p._SwordSelected, 1);
    EXPECT_EQ(p._Sword1Unlock, 0);
    EXPECT_EQ(p._Sword2Unlock, 0);
    EXPECT_EQ(Preferences::Instance().Coins(), 0);
    EXPECT_EQ(store.size(), 0u);  // reading writes nothing
}

TEST_F(Records, EveryReadSeesCoinsAddedDirectlyAndSaveKeepsThem) {
    // Taken before the kill, this read would make the next one return 0 if Instance() handed out a
    // cached record.
    Preference first = Preference::Instance();
    Prefs::setInt(game::keys::Score, 450);  // a kill, written straight to the store
    Preference second = Preference::Instance();
    EXPECT_EQ(second._score, 450);
    second._level = 3;
    // Save() writes the score along with the level, so the 450 survives only because this record
    // was read after the kill.
    second.Save();
    EXPECT_EQ(Prefs::getInt(game::keys::Score), 450);
    EXPECT_EQ(Prefs::getInt(game::keys::Level), 3);
    // Saving writes all eight keys, the carried ones with their defaults.
    for (const char* key :
         {"level", "levelUnlock", "score", "rateUs", "control", "swordSelected", "sword1Unlock", "sword2Unlock"}) {
        EXPECT_TRUE(store.hasKey(key)) << key;
    }
    EXPECT_EQ(Prefs::getInt(game::keys::Control), 1);
    (void)first;
}

TEST_F(Records, PropertySettersSaveAndCoinRecordKeepsLevelsInMemory) {
    Preferences coins = Preferences::Instance();
    coins.Level(5);
    // Unlike the LevelUnlock setter below, this one doesn't save, so a new record still reads the
    // default level 1.
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    // The record is a temporary, gone after this statement; the 4 lasts only because the setter
    // saves it.
    Preference::Instance().LevelUnlock(4);
    EXPECT_EQ(Prefs::getInt(game::keys::LevelUnlock), 4);
    coins._Coin += 200;
    coins.Save();
    EXPECT_EQ(Prefs::getInt(game::keys::Score), 200);
}

TEST_F(Records, ResetClearsEveryKeyIncludingLayoutSoundAndTimes) {
    Prefs::setString("Customized1", "true");
    Prefs::setFloat("FireX", 300.f);
    Prefs::setInt(game::keys::SoundVolumed, 0);
    Prefs::setString(game::keys::LastSpinTime, "2026-12-24T10:00:00");
    Prefs::setString(game::keys::LastChestOpen, "639000000000000000");
    Prefs::setInt("DailyRewards.lastClaim", 3);  // a platform component's own key
    Preference p = Preference::Instance();
    p.Reset();
    EXPECT_EQ(store.size(), 0u);
    // Reset also puts the record in hand back to its defaults, so a later save can't bring old
    // values back.
    EXPECT_EQ(p._level, 1);
    // Something has to be stored again, or the second reset would pass without doing anything.
    Prefs::setInt(game::keys::Score, 10);
    Preferences::Instance().Reset();
    EXPECT_EQ(store.size(), 0u);
}

}  // namespace
