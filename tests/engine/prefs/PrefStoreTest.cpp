/*
 * Drives PrefStore first as a pure in-memory store, then against a prefs.json in the fixture's
 * temporary folder. The file tests follow one cycle: set values, flush, then open a second store
 * on the same path and read back what reached the disk. The damage cases write a bad main file by
 * hand, with or without a good backup beside it, and check which file was loaded, what the single
 * log line says and where the damaged bytes end up. The tick tests pass the elapsed seconds in
 * themselves, so no test has to sleep.
 */
#include "engine/prefs/PrefStore.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

using engine::Log;
using engine::PrefStore;
using namespace prefs_test;

namespace {

// Plain == would accept 0.f for -0.f, so a lost sign would go unnoticed. Comparing the bytes tells
// the two apart.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The score of 700 appears in none of the damaged files, so reading 700 proves that the values
// came from the backup. 12.5 is exact in binary, which lets the tests compare it with ==.
constexpr const char* kGoodBackup =
    R"({"format": 1, "keys": {"score": {"type": "int", "value": 700}, "FireX": {"type": "float", "value": 12.5}}})";

}  // namespace

// Works on a store without a path, so it covers typing, defaults and deletion with no file
// involved.
TEST(PrefStoreValues, EveryTypeReadsBackWithDefaultsAndTypeChecks) {
    PrefStore s;
    EXPECT_EQ(s.getInt("level"), 0);
    EXPECT_EQ(s.getInt("level", 1), 1);
    EXPECT_EQ(s.getFloat("FireX"), 0.f);
    EXPECT_EQ(s.getFloat("FireX", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("LastSpinTime"), "");
    EXPECT_EQ(s.getString("LastSpinTime", "never"), "never");
    EXPECT_FALSE(s.hasKey("level"));
    EXPECT_FALSE(s.typeOf("level"));

    // The lowest int32 is a legal value, so the store cannot use it as a marker for "absent". The
    // getter below passes 5 as default to show that the stored value wins.
    s.setInt("score", std::numeric_limits<std::int32_t>::min());
    s.setInt("level", 4);
    s.setFloat("FireX", 300.25f);
    s.setString("Customized1", "true");
    EXPECT_EQ(s.getInt("score", 5), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.getInt("level", 1), 4);
    EXPECT_EQ(s.getFloat("FireX"), 300.25f);
    EXPECT_EQ(s.getString("Customized1"), "true");
    EXPECT_EQ(s.typeOf("FireX"), PrefStore::Type::Float);
    EXPECT_EQ(s.typeOf("Customized1"), PrefStore::Type::Text);

    // The wrong getter reads like an absent key.
    EXPECT_EQ(s.getFloat("level", -1.f), -1.f);
    EXPECT_EQ(s.getString("level", "x"), "x");
    EXPECT_EQ(s.getInt("FireX", 9), 9);
    EXPECT_EQ(s.getInt("Customized1", 9), 9);

    // A set of another type replaces the value and its type.
    s.setString("level", "four");
    EXPECT_EQ(s.typeOf("level"), PrefStore::Type::Text);
    EXPECT_EQ(s.getInt("level", 1), 1);

    // Entries come back sorted by key, not in the order they were set, and capitals sort before
    // small letters. There are four rather than five because setting "level" as text replaced the
    // int entry instead of adding one.
    auto all = s.entries();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].key, "Customized1");
    EXPECT_EQ(all[1].key, "FireX");
    EXPECT_EQ(all[1].type, PrefStore::Type::Float);
    EXPECT_EQ(std::get<float>(all[1].value), 300.25f);
    EXPECT_EQ(all[2].key, "level");
    EXPECT_EQ(std::get<std::string>(all[2].value), "four");
    EXPECT_EQ(all[3].key, "score");

    s.deleteKey("FireX");
    EXPECT_FALSE(s.hasKey("FireX"));
    EXPECT_TRUE(s.hasKey("score"));
    s.deleteAll();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.getInt("score", 3), 3);
}

// The dirty flag decides whether a flush has work to do, so a set that changes nothing must leave
// it alone.
TEST(PrefStoreValues, OnlyRealChangesMakeTheStoreDirty) {
    PrefStore s;
    s.setInt("score", 5);
    s.setFloat("f", std::numeric_limits<float>::quiet_NaN());
    s.setString("t", "a");
    EXPECT_TRUE(s.dirty());
    EXPECT_TRUE(s.flush());  // in memory: nothing to write, always succeeds
    EXPECT_FALSE(s.dirty());

    s.setInt("score", 5);
    // NaN is unequal to itself, so a store comparing with == would see a change here and become
    // dirty on every repeated write.
    s.setFloat("f", std::numeric_limits<float>::quiet_NaN());
    s.setString("t", "a");
    s.deleteKey("absent");
    EXPECT_FALSE(s.dirty());

    s.setFloat("f", 0.f);
    // Saves g as +0 first, so that only the sign differs in the write after the flush.
    s.setFloat("g", 0.f);
    EXPECT_TRUE(s.flush());
    s.setFloat("g", -0.f);  // a different value, though it compares equal
    EXPECT_TRUE(s.dirty());
}

// The environment belongs to the whole process, so the test must put back what it found. The
// checks are EXPECT rather than ASSERT, which lets the restoring lines at the end run even after a
// mismatch.
TEST(PrefStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, because getenv returns a pointer into the environment that a
    // later setenv may invalidate.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/data/me", 1);
    ::setenv("HOME", "/home/me", 1);
    EXPECT_EQ(PrefStore::defaultPath(), fs::path("/data/me/hunt/prefs.json"));
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(PrefStore::defaultPath(), fs::path("/home/me/.local/share/hunt/prefs.json"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefStore::defaultPath(), fs::path("/home/me/.local/share/hunt/prefs.json"));

    // No else is needed: if the variable was absent at the start, the unsetenv above has already
    // left it so. Testing the old pointer rather than the copy keeps "set but empty" apart from
    // "not set".
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

using PrefStoreFile = TempDirTest;

TEST_F(PrefStoreFile, ValuesRoundTripExactlyThroughReadableJson) {
    // Values chosen to break careless printing: 0.1f has no exact binary form, 1e-45f rounds to
    // the smallest denormal, 16777217.f is already rounded to 16777216 (2^24) by the compiler, and
    // JSON has no number for the infinities.
    const float floats[] = {0.1f,
                            300.f,
                            -0.f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            -123.456f,
                            16777217.f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    {
        PrefStore s(file_);
        EXPECT_EQ(s.lastLoad(), PrefStore::LoadOutcome::Fresh);
        s.setInt("score", 300);
        s.setInt("min", std::numeric_limits<std::int32_t>::min());
        s.setInt("max", std::numeric_limits<std::int32_t>::max());
        for (size_t i = 0; i < std::size(floats); ++i) s.setFloat("f" + std::to_string(i), floats[i]);
        s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        s.setString("LastSpinTime", "05/06/2024 14:03:09");
        // Both the key and the value need JSON escaping, and the trailing bytes are two valid
        // UTF-8 characters that must come back unchanged.
        s.setString("quoted \"key\"\n", "line1\nline2\t\"q\" \\ \xc3\xa9\xe2\x82\xac");
        s.setString("empty", "");
        ASSERT_TRUE(s.flush());
    }

    const std::string text = readText(file_);
    auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["format"], 1);
    EXPECT_EQ(doc["keys"]["score"], (nlohmann::json{{"type", "int"}, {"value", 300}}));
    EXPECT_EQ(doc["keys"]["f1"]["type"], "float");
    EXPECT_EQ(doc["keys"]["LastSpinTime"]["type"], "text");
    // Looks at the raw text because a parsed number no longer shows how it was spelled. Widening
    // 0.1f to double before printing would give 0.10000000149011612, which is harder to read.
    EXPECT_NE(text.find(R"("f0": {"type": "float", "value": 0.1})"), std::string::npos) << text;

    PrefStore back(file_);
    EXPECT_EQ(back.lastLoad(), PrefStore::LoadOutcome::Main);
    EXPECT_EQ(back.getInt("score"), 300);
    EXPECT_EQ(back.getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(back.getInt("max"), std::numeric_limits<std::int32_t>::max());
    // The default 7 is not among the test values, so a key that went missing fails the comparison
    // instead of passing by luck.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_TRUE(sameBits(back.getFloat("f" + std::to_string(i), 7.f), floats[i])) << i;
    EXPECT_TRUE(std::isnan(back.getFloat("nan")));
    EXPECT_EQ(back.getString("LastSpinTime"), "05/06/2024 14:03:09");
    EXPECT_EQ(back.getString("quoted \"key\"\n"), "line1\nline2\t\"q\" \\ \xc3\xa9\xe2\x82\xac");
    EXPECT_TRUE(back.hasKey("empty"));
    EXPECT_EQ(back.typeOf("empty"), PrefStore::Type::Text);
    EXPECT_FALSE(back.dirty());
    EXPECT_EQ(prefsLogLines(), 0u);
}

// A missing file with no backup is a normal first start, not damage, so the outcome is Fresh and
// nothing is logged. Opening the store creates nothing; the missing parent folders appear with the
// first flush.
TEST_F(PrefStoreFile, FreshInstallIsSilentAndTheFirstFlushCreatesTheFolders) {
    const fs::path nested = dir_ / "a" / "b" / "prefs.json";
    PrefStore s(nested);
    EXPECT_EQ(s.lastLoad(), PrefStore::LoadOutcome::Fresh);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_FALSE(fs::exists(nested));
    s.setInt("level", 2);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_FALSE(fs::exists(dir_ / "a" / "b" / "prefs.json.bak"));  // nothing older to keep
}

// Three flushes show the backup moving along: the first has no older file to keep, the second
// saves 1 as the backup, and the third replaces it with 2 while the main file holds 3.
TEST_F(PrefStoreFile, FlushKeepsThePreviousGoodFileAsBackup) {
    PrefStore s(file_);
    s.setInt("score", 1);
    ASSERT_TRUE(s.flush());
    s.setInt("score", 2);
    ASSERT_TRUE(s.flush());
    s.setInt("score", 3);
    ASSERT_TRUE(s.flush());

    // A second store in the same process may open the file while s is still alive.
    EXPECT_EQ(PrefStore(file_).getInt("score"), 3);
    // Read the backup as a store of its own: it is the flush before the last.
    EXPECT_EQ(PrefStore(bak_).getInt("score"), 2);
    // The backup is a separate file, not the main one under two names.
    EXPECT_NE(fs::hard_link_count(file_), 2u);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.bak.tmp"));
    EXPECT_EQ(prefsLogLines(), 0u);
}

TEST_F(PrefStoreFile, MissingMainWithABackupLoadsTheBackup) {
    writeText(bak_, kGoodBackup);
    PrefStore s(file_);
    EXPECT_EQ(s.lastLoad(), PrefStore::LoadOutcome::Backup);
    EXPECT_EQ(s.getInt("score"), 700);
    ASSERT_EQ(prefsLogLines(), 1u);
    EXPECT_EQ(lastLogLine(), "warning: prefs: " + file_.string() + " is missing; loaded the backup " + bak_.string());
}

// One bad main file. The name becomes part of the test name, so it must be unique and hold only
// letters, digits or underscores. The content is a std::string because one case consists of NUL
// bytes, which would end a C string at once.
struct DamageCase {
    const char* name;
    std::string content;
    const char* problem;  // part of the log line
};

// GoogleTest finds this overload through the namespace of DamageCase and prints just the name.
// Cases can be very large, so the content stays out of the test output.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Both TEST_P bodies below run for each case, so a new DamageCase is checked with a backup and
// without one.
class PrefStoreDamage : public TempDirTest, public ::testing::WithParamInterface<DamageCase> {};

// Cut to 70 bytes for the Truncated case, this ends inside the second key, just after "LastSp".
// Changing the text before that point moves the cut.
const std::string kValidFile =
    R"({"format": 1, "keys": {"score": {"type": "int", "value": 300}, "LastSpinTime": {"type": "text", "value": "05/06/2024 14:03:09"}}})";

// The expected texts depend on the exact bytes. In BadJson the second comma of ",," is byte 57,
// counted from one. 2147483648 and -2147483649 lie one step outside the int32 range. The case with
// brackets inside text expects the complaint about score, which proves that brackets within a
// string, even after an escaped quote, did not count towards the nesting limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreDamage,
    ::testing::Values(
        DamageCase{"BadJson", R"({"format": 1, "keys": {"a": {"type": "int", "value": 1},,}})",
                   "parse error at byte 57"},
        DamageCase{"Truncated", kValidFile.substr(0, 70), "the file ends early"},
        DamageCase{"EmptyFile", "", "the file is empty"},
        DamageCase{"NulBytes", std::string(40, '\0'), "parse error at byte 1"},
        DamageCase{"UnknownTypeTag", R"({"format": 1, "keys": {"score": {"type": "integer", "value": 3}}})",
                   "key \"score\" has the unknown type \"integer\""},
        DamageCase{"ValueOfTheWrongType", R"({"format": 1, "keys": {"score": {"type": "int", "value": "300"}}})",
                   "key \"score\" is an int but its value is \"300\""},
        DamageCase{"FractionForAnInt", R"({"format": 1, "keys": {"score": {"type": "int", "value": 3.5}}})",
                   "key \"score\" is an int but its value is 3.5"},
        DamageCase{"FloatOfBool", R"({"format": 1, "keys": {"FireX": {"type": "float", "value": true}}})",
                   "key \"FireX\" is a float but its value is true"},
        DamageCase{"IntAbove32Bits", R"({"format": 1, "keys": {"score": {"type": "int", "value": 2147483648}}})",
                   "int value 2147483648 is out of the 32-bit range"},
        DamageCase{"IntBelow32Bits", R"({"format": 1, "keys": {"score": {"type": "int", "value": -2147483649}}})",
                   "int value -2147483649 is out of the 32-bit range"},
        DamageCase{"FloatOutOfRange", R"({"format": 1, "keys": {"FireX": {"type": "float", "value": 1e39}}})",
                   "number overflow parsing '1e39'"},
        DamageCase{"TopLevelArray", "[1, 2, 3]", "the top level is not an object"},
        DamageCase{"PlainKeyValues", R"({"score": 300, "level": 2})", "no \"format\" member"},
        DamageCase{"UnknownFormat", R"({"format": 2, "keys": {}})", "unsupported format 2"},
        DamageCase{"KeysNotAnObject", R"({"format": 1, "keys": [1]})", "\"keys\" is not an object"},
        DamageCase{"EntryNotAnObject", R"({"format": 1, "keys": {"score": 300}})", "key \"score\" is not an object"},
        DamageCase{"EntryWithoutValue", R"({"format": 1, "keys": {"score": {"type": "int"}}})",
                   "key \"score\" has no \"value\""},
        // Printing a deeply nested value into the message once overflowed the stack.
        DamageCase{"DeeplyNestedFormat", "{\"format\": " + std::string(65000, '[') + std::string(65000, ']') + "}",
                   "nested deeper than 4 levels"},
        DamageCase{"DeeplyNestedValue",
                   R"({"format": 1, "keys": {"score": {"type": "int", "value": )" + std::string(65000, '{') + "}",
                   "nested deeper than 4 levels"},
        DamageCase{"BracketsInsideTextAreNotNesting",
                   R"({"format": 1, "keys": {"s": {"type": "text", "value": "[[[[[[[[\"[["}, )"
                   R"("score": {"type": "int", "value": ")" +
                       std::string(100000, 'x') + "\"}}}",
                   "key \"score\" is an int but its value is \"xxxxxxxxx"},
        DamageCase{"LargerThanTheLimit",
                   R"({"format": 1, "unknown": [)" +
                       [] {
                           std::string many;
                           // Three bytes per round make 4,500,000, which is over the 4 MB limit.
                           // The nesting stays at three levels (object, array, inner array), so
                           // the size is reported and not the depth.
                           for (int i = 0; i < 1500000; ++i) many += "[],";
                           return many;
                       }() +
                       "[]], \"keys\": {}}",
                   "the file is larger than 4 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows recovery from load to save: the backup supplies the values, one log line names both
// files and the reason, and the next flush writes a good main file.
TEST_P(PrefStoreDamage, FallsBackToTheBackupWithOneLineAndKeepsTheDamagedFile) {
    const DamageCase& c = GetParam();
    writeText(file_, c.content);
    writeText(bak_, kGoodBackup);

    PrefStore s(file_);
    EXPECT_EQ(s.lastLoad(), PrefStore::LoadOutcome::Backup);
    EXPECT_EQ(s.getInt("score"), 700);
    EXPECT_EQ(s.getFloat("FireX"), 12.5f);
    ASSERT_EQ(prefsLogLines(), 1u);
    const std::string line = lastLogLine();
    // This bound matters for the case whose bad value is 100000 characters long; quoting it whole
    // would flood the log.
    EXPECT_LT(line.size(), 400u) << "a message quotes only a short prefix of a bad value";
    EXPECT_NE(line.find("prefs: " + file_.string() + " is damaged ("), std::string::npos) << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    EXPECT_NE(line.find("loaded the backup " + bak_.string()), std::string::npos) << line;

    // The first flush keeps the damaged file aside and never makes it the backup.
    s.setInt("score", 701);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(readText(dir_ / "prefs.json.damaged"), c.content);
    // A flush normally turns the old main file into the backup. Doing that here would replace the
    // last good copy with the damaged one.
    EXPECT_EQ(readText(bak_), kGoodBackup);
    EXPECT_EQ(PrefStore(file_).getInt("score"), 701);
}

// The outcome is Empty rather than Fresh, which lets a caller tell lost data from a first start.
TEST_P(PrefStoreDamage, WithoutABackupStartsEmptyWithOneLine) {
    const DamageCase& c = GetParam();
    writeText(file_, c.content);

    PrefStore s(file_);
    EXPECT_EQ(s.lastLoad(), PrefStore::LoadOutcome::Empty);
    EXPECT_EQ(s.size(), 0u);
    ASSERT_EQ(prefsLogLines(), 1u);
    const std::string line = lastLogLine();
    EXPECT_NE(line.find(file_.string() + " is damaged ("), std::string::npos) << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
    EXPECT_NE(line.find("no backup, starting empty"), std::string::npos) << line;

    // Closing without changes writes nothing: the damaged file stays where it is.
    EXPECT_FALSE(s.dirty());
}

// Neither file can be loaded, so both are kept under ".damaged" names for a person to look at. The
// two problems still share one log line.
TEST_F(PrefStoreFile, BothFilesDamagedStartsEmptyAndKeepsBothAside) {
    writeText(file_, "{\"format\": 1, \"keys\": {");
    writeText(bak_, "not json");
    {
        PrefStore s(file_);
        EXPECT_EQ(s.lastLoad(), PrefStore::LoadOutcome::Empty);
        ASSERT_EQ(prefsLogLines(), 1u);
        EXPECT_NE(lastLogLine().find("the backup " + bak_.string() + " is damaged too"), std::string::npos);
        s.setInt("level", 1);
        // This flush leaves level 1 in the main file. The next one moves that copy to the backup,
        // which is why the backup reads 1 at the end.
        ASSERT_TRUE(s.flush());
        s.setInt("level", 2);
        ASSERT_TRUE(s.flush());  // now the backup is replaced by the first good flush
    }
    EXPECT_EQ(readText(dir_ / "prefs.json.damaged"), "{\"format\": 1, \"keys\": {");
    EXPECT_EQ(readText(dir_ / "prefs.json.bak.damaged"), "not json");
    EXPECT_EQ(PrefStore(bak_).getInt("level"), 1);
}

// With "prefs.json.damaged" already taken, the new copy gets the suffix ".2", so evidence from an
// earlier accident survives.
TEST_F(PrefStoreFile, AnEarlierDamagedCopyIsNotOverwritten) {
    writeText(dir_ / "prefs.json.damaged", "older");
    writeText(file_, "newer");
    PrefStore s(file_);
    s.setInt("a", 1);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(readText(dir_ / "prefs.json.damaged"), "older");
    EXPECT_EQ(readText(dir_ / "prefs.json.damaged.2"), "newer");
}

// The parent of the path is a regular file, so the folder cannot be created. Unlike a permission
// bit, this also fails when the tests run as root.
TEST_F(PrefStoreFile, FailedFlushReportsOnceAndKeepsTheChanges) {
    writeText(dir_ / "notafolder", "x");
    PrefStore s(dir_ / "notafolder" / "prefs.json");
    s.setInt("score", 5);
    EXPECT_FALSE(s.flush());
    // The second attempt fails for the same reason and must not add a log line. The store stays
    // dirty, so a later flush can still save the score.
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.getInt("score"), 5);
    ASSERT_EQ(prefsLogLines(), 1u);
    EXPECT_NE(lastLogLine().find("error: prefs: cannot save " + (dir_ / "notafolder").string()), std::string::npos)
        << lastLogLine();
}

// JSON text must be valid Unicode, so bad bytes are replaced on saving instead of making the whole
// save fail.
TEST_F(PrefStoreFile, TextThatIsNotUtf8IsSavedWithReplacementAndOneWarning) {
    {
        PrefStore s(file_);
        s.setString("name", "ab\xff\xfe");
        s.setString("surrogate", "\xed\xa0\x80");  // well-formed bytes, but no character
        s.setInt("score", 9);
        ASSERT_TRUE(s.flush());
        // Changing the score makes the store dirty again, so the second flush writes the file
        // anew. The bad texts must not be warned about a second time: two keys give two lines, not
        // four.
        s.setInt("score", 10);
        ASSERT_TRUE(s.flush());
    }
    EXPECT_EQ(prefsLogLines(), 2u);  // once per key
    PrefStore back(file_);
    EXPECT_EQ(back.lastLoad(), PrefStore::LoadOutcome::Main);
    // Each of the two invalid bytes turned into its own U+FFFD, which is EF BF BD in UTF-8. The
    // surrogate check below only asks for at least one, leaving the number open.
    EXPECT_EQ(back.getString("name"), "ab\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_TRUE(back.getString("surrogate").starts_with("\xef\xbf\xbd")) << back.getString("surrogate");
    EXPECT_EQ(back.getInt("score"), 10);
}

// The first ticks add up to 1.9 seconds without a save, and the next 0.1 reaches the default quiet
// delay of 2 seconds.
TEST_F(PrefStoreFile, TickFlushesAfterAQuietDelayOrAMaximumWait) {
    PrefStore s(file_);
    s.setInt("score", 1);
    s.tick(1.0);
    s.tick(0.9);
    EXPECT_FALSE(fs::exists(file_));
    s.tick(0.1);
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(PrefStore(file_).getInt("score"), 1);

    // A value written every frame keeps the store from going quiet; the maximum wait bounds
    // what a crash could lose.
    s.setAutoFlush({.delay = 2.0, .maxDelay = 5.0});
    int frame = 0;
    // The store is clean before the first write, so frame 0 has to be let in explicitly. Each
    // round sets a new value and ticks 0.125 s, which keeps restarting the quiet delay; after 40
    // rounds the total is exactly 5.0 and the maximum wait forces the save. The last value set by
    // then is 39. A step of 0.125 is exact in binary, so the count does not depend on rounding.
    for (; frame < 1000 && (frame == 0 || s.dirty()); ++frame) {
        s.setFloat("FireX", static_cast<float>(frame));
        s.tick(0.125);
    }
    EXPECT_EQ(frame, 40);
    EXPECT_EQ(PrefStore(file_).getFloat("FireX"), 39.f);

    // Writing the same value again is no change.
    s.tick(10.0);
    s.setFloat("FireX", 39.f);
    EXPECT_FALSE(s.dirty());

    // Shortens just the quiet delay, so a single tick of half a second is now enough to save.
    s.setAutoFlushDelay(0.5);
    s.setInt("score", 2);
    s.tick(0.5);
    EXPECT_EQ(PrefStore(file_).getInt("score"), 2);
}

// There is no flush or tick in the block, so the value can reach the file only through the
// destructor. The digits are stored as text because the number is far beyond the int32 range.
TEST_F(PrefStoreFile, DestructionFlushesPendingChanges) {
    {
        PrefStore s(file_);
        s.setString("LastChestOpen", "638500000000000000");
    }
    EXPECT_EQ(PrefStore(file_).getString("LastChestOpen"), "638500000000000000");
}

// Loading replaces the contents instead of merging: score returns to the saved 1, the key that was
// not saved disappears, and the dirty flag is cleared with them.
TEST_F(PrefStoreFile, LoadDropsUnflushedChanges) {
    PrefStore s(file_);
    s.setInt("score", 1);
    ASSERT_TRUE(s.flush());
    s.setInt("score", 2);
    s.setInt("extra", 3);
    EXPECT_EQ(s.load(), PrefStore::LoadOutcome::Main);
    EXPECT_EQ(s.getInt("score"), 1);
    EXPECT_FALSE(s.hasKey("extra"));
    EXPECT_FALSE(s.dirty());
}
