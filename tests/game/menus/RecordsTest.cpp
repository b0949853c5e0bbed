// The hunter's record: what the store keeps of each kill and round, how damaged values read, and
// what the records screen and the kill report say of them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/menus/RecordsPanel.h"
#include "game/progress/HuntRecords.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/ShotReport.h"

using namespace game;

namespace {

// Each test gets a new, empty store, so its counts start from nothing.
class Records : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::use(&store); }
    void TearDown() override { engine::Prefs::use(nullptr); }
    engine::PrefStore store;
};

TEST_F(Records, KillsRoundsAndTheLongestShotAddUpAndStopAtTheLimit) {
    ShotReport heart;
    heart.zone = ShotZone::Heart;
    heart.distance = 48.f;
    // The zone is left at its default, which must not count as vital: the two kills with a report
    // give one vital kill.
    ShotReport body;
    body.distance = 20.f;
    HuntRecords::addKill(0, &heart);
    HuntRecords::addKill(0, &body);    // shorter: the longest stays
    HuntRecords::addKill(7, nullptr);  // a blast: a kill, no shot
    // Shots are counted apart from kills. Three kills were added above, yet only these two calls
    // count, and the argument says whether the round hit.
    HuntRecords::addShot(true);
    HuntRecords::addShot(false);
    HuntRecords::addWin();
    HuntRecords::addSecondsPlayed(-5);  // nothing
    HuntRecords::addSecondsPlayed(90);
    HuntRecord r = HuntRecord::read();
    EXPECT_EQ(r.kills[0], 2);
    EXPECT_EQ(r.kills[7], 1);
    EXPECT_EQ(r.totalKills(), 3);
    EXPECT_EQ(r.vitalKills, 1);
    EXPECT_FLOAT_EQ(r.longestShot, 48.f);
    EXPECT_EQ(r.shots, 2);
    EXPECT_EQ(r.hits, 1);
    EXPECT_EQ(r.wins, 1);
    EXPECT_EQ(r.secondsPlayed, 90);
    EXPECT_EQ(engine::Prefs::getInt("recordKillsBear"), 2);

    // One more shot on top of the largest int would overflow, so the count has to stay where it
    // is.
    engine::Prefs::setInt(keys::RecordShots, std::numeric_limits<int>::max());
    HuntRecords::addShot(false);
    EXPECT_EQ(engine::Prefs::getInt(keys::RecordShots), std::numeric_limits<int>::max());
}

TEST_F(Records, DamagedValuesReadAsNoneAndCountOnFromZero) {
    // Three kinds of damage: a negative count, a distance that is not a number, and text where a
    // number belongs.
    engine::Prefs::setInt(keys::RecordWins, -7);
    engine::Prefs::setFloat(keys::RecordLongestShot, std::nanf(""));
    engine::Prefs::setString("recordKillsLion", "many");
    HuntRecord r = HuntRecord::read();
    EXPECT_EQ(r.wins, 0);
    EXPECT_EQ(r.longestShot, 0.f);
    EXPECT_EQ(r.kills[4], 0);
    // Counting goes on from the value as read, so -7 becomes 1 and not -6.
    HuntRecords::addWin();
    ShotReport s;
    s.distance = 12.f;
    // No comparison with NaN is true, so a plain test for a longer shot would never replace the
    // stored value; 12 m must still get in.
    HuntRecords::addKill(4, &s);
    r = HuntRecord::read();
    EXPECT_EQ(r.wins, 1);
    EXPECT_EQ(r.kills[4], 1);
    EXPECT_FLOAT_EQ(r.longestShot, 12.f);
}

// The lines of values are total kills, vital share, longest shot, accuracy, wins and time played.
// A dash stands where there is nothing to measure, so no kills gives a dash and not 0%, while
// three misses do give 0%.
TEST(RecordsScreen, SaysWhatTheRecordHolds) {
    struct Case {
        const char* what;
        HuntRecord record;
        const char* values;
    } cases[] = {
        {"a new hunter", {}, "0\n–\n–\n–\n0\n0 min"},
        {"seconds only",
         [] {
             HuntRecord r;
             r.secondsPlayed = 40;
             r.shots = 3;
             return r;
         }(),
         "0\n–\n–\n0% (0 of 3)\n0\nunder 1 min"},
        {"a seasoned one",
         [] {
             HuntRecord r;
             // Kills add up to 4, of which 1 is vital, hence 25%. The 63.5 m round up to 64, and
             // 7260 s are two hours and one minute.
             r.kills = {1, 2, 0, 0, 0, 0, 0, 1};
             r.vitalKills = 1;
             r.shots = 10;
             r.hits = 12;  // damaged above the rounds: never more than all of them
             r.longestShot = 63.5f;
             r.wins = 2;
             r.secondsPlayed = 7260;
             return r;
         }(),
         "4\n25%\n64 m\n100% (10 of 10)\n2\n2 h 01 min"},
    };
    for (const auto& c : cases) {
        const auto lines = RecordsPanel::linesFor(c.record);
        EXPECT_EQ(lines.values, c.values) << c.what;
        EXPECT_EQ(lines.species, "Bear\nBoar\nCow\nElephant\nLion\nRhino\nStag\nWolf");
    }
}

// Distances are rounded to whole metres, and NaN reads as 0. Weapon names in capitals become words
// with one capital each, but AK47 stays as it is, and an empty name drops its part along with the
// separator.
TEST(KillReportLine, NamesTheZoneTheDistanceAndTheGun) {
    struct Case {
        ShotZone zone;
        float distance;
        const char* weapon;
        const char* line;
    } cases[] = {
        {ShotZone::Heart, 63.6f, "SNIPER", "Heart shot · 64 m · Sniper"},
        {ShotZone::Head, 8.2f, "AK47", "Head shot · 8 m · AK47"},
        {ShotZone::Lungs, 12.f, "", "Lung shot · 12 m"},
        {ShotZone::Body, std::nanf(""), "ASSAULT RIFLE", "Body shot · 0 m · Assault Rifle"},
    };
    for (const auto& c : cases) {
        ShotReport s;
        s.zone = c.zone;
        s.distance = c.distance;
        s.weapon = c.weapon;
        EXPECT_EQ(s.text(), c.line);
    }
    EXPECT_EQ(shotZoneNamed("lungs"), ShotZone::Lungs);
    // A zone name that is not known falls back to Body.
    EXPECT_EQ(shotZoneNamed("tail"), ShotZone::Body);
}

}  // namespace
