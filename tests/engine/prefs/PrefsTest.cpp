/*
 * Checks that the static Prefs calls go to whichever PrefStore was installed with use(), and to an
 * internal memory-only store when none is. The facade refers to the installed store itself rather
 * than a copy, so the caller keeps ownership and must uninstall it with use(nullptr) before it is
 * destroyed.
 */
#include "engine/prefs/Prefs.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

using engine::Prefs;
using engine::PrefStore;
using namespace prefs_test;

class PrefsFacade : public TempDirTest {
protected:
    void TearDown() override {
        Prefs::use(nullptr);  // before the test's store goes
        TempDirTest::TearDown();
    }
};

TEST_F(PrefsFacade, WithoutAStoreUsesMemoryOnly) {
    // An empty path marks a store with no file behind it, so the flush below succeeds without
    // creating anything.
    EXPECT_TRUE(Prefs::store().file().empty());
    Prefs::setInt("score", 10);
    EXPECT_EQ(Prefs::getInt("score"), 10);
    EXPECT_TRUE(Prefs::flush());
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PrefsFacade, ForwardsToTheInstalledStore) {
    Prefs::setInt("score", 10);  // lands in the internal store, not the installed one
    PrefStore store(file_);
    Prefs::use(&store);
    EXPECT_EQ(&Prefs::store(), &store);
    EXPECT_FALSE(Prefs::hasKey("score"));

    Prefs::setInt("level", 3);
    Prefs::setFloat("FireX", 1.5f);
    Prefs::setString("Customized1", "true");
    EXPECT_EQ(store.getInt("level"), 3);
    EXPECT_EQ(Prefs::getInt("level", 1), 3);
    EXPECT_EQ(Prefs::getFloat("FireX"), 1.5f);
    EXPECT_EQ(Prefs::getString("Customized1"), "true");
    EXPECT_EQ(Prefs::getString("absent", "d"), "d");
    EXPECT_TRUE(Prefs::flush());
    EXPECT_EQ(PrefStore(file_).getInt("level"), 3);

    Prefs::deleteKey("level");
    EXPECT_FALSE(store.hasKey("level"));
    Prefs::deleteAll();
    EXPECT_EQ(store.size(), 0u);

    // The internal store kept its own score while the other one was installed, and deleteAll did
    // not reach it.
    Prefs::use(nullptr);
    EXPECT_EQ(Prefs::getInt("score"), 10);
}
