/*
 * Checks that the menu's advert buttons pay nothing when the network or an advert is lacking, and
 * that the matching result panel says why. The fixture builds a menu with five hidden panels on
 * top of a store of its own, and shownResult finds the visible one while checking that there are
 * not two.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/menus/DeductionMoney.h"
#include "game/menus/MainMenuUI.h"
#include "game/menus/MenuAdRewards.h"

using engine::Prefs;

namespace {

// The shop's advert buttons with the menu's five result panels.
class AdRewards : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
        // Written before the menu component is created, so the menu starts with this value in
        // place.
        Prefs::setInt("AcceptPrivacy", 1);
        auto* menuObject = world.createObject("Menu");
        menu = menuObject->addComponent<game::MainMenuUI>();
        menuObject->addComponent<game::DeductionMoney>();
        ads = menuObject->addComponent<game::MenuAdRewards>();
        // The list holds the addresses of the menu's fields, so the assignment through the pointer
        // fills the menu itself and not a copy.
        for (auto* field : {&menu->ADSNotAvailable, &menu->InternetNotConnected, &menu->ThousandCoinsGets,
                            &menu->OneHealthGets, &menu->OneGrenadeGets}) {
            auto* panel = world.createObject("Result");
            panel->setActive(false);
            *field = panel;
        }
        world.step(1.0 / 60);
    }
    // The store is a member and dies with the fixture, so Prefs has to let go of it first.
    void TearDown() override { Prefs::use(nullptr); }
    // Which result panel shows; the others are hidden.
    engine::SceneObject* shownResult() const {
        engine::SceneObject* shown = nullptr;
        for (auto* field : {&menu->ADSNotAvailable, &menu->InternetNotConnected, &menu->ThousandCoinsGets,
                            &menu->OneHealthGets, &menu->OneGrenadeGets})
            if (field->get()->activeSelf()) {
                // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
                // With two panels showing, the later one in the list is returned.
                EXPECT_EQ(shown, nullptr) << "two result panels at once";
                shown = field->get();
            }
        return shown;
    }
    engine::PrefStore store;
    engine::World world;
    game::MainMenuUI* menu = nullptr;
    game::MenuAdRewards* ads = nullptr;
};

TEST_F(AdRewards, OfflineOrWithoutAnAdvertNothingIsPaid) {
    // Reachability is forced, so the outcome does not depend on the network of the machine running
    // the test.
    engine::Platform::setReachableOverride(false);
    ads->WatchForCoins();
    EXPECT_EQ(shownResult(), menu->InternetNotConnected.get());
    engine::Platform::setReachableOverride(true);
    // The offline panel was not closed in between, so this result has to replace it; shownResult
    // would fail if both showed.
    ads->WatchForGrenade();
    EXPECT_EQ(shownResult(), menu->ADSNotAvailable.get());
    menu->backOffromPanel();
    EXPECT_EQ(shownResult(), nullptr);
    EXPECT_EQ(Prefs::getInt("score"), 0);
    EXPECT_EQ(Prefs::getInt("grenade"), 0);
    EXPECT_EQ(Prefs::getInt("GiveHealth"), 0);
}

}  // namespace
