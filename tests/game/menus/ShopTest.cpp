#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/menus/DeductionMoney.h"

using engine::Prefs;

namespace {

// The shop's three purchase tabs and the purchase logic, as the main menu holds them.
class Shop : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        Prefs::use(&store);
        auto* shop = world.createObject("Shop");
        guns = world.createObject("Guns", shop);
        health = world.createObject("Health", shop);
        grenades = world.createObject("Grenades", shop);
        money = world.createObject("Menu")->addComponent<game::DeductionMoney>();
        money->GunPanel = guns;
        money->HealthPanel = health;
        money->GrenadesPanel = grenades;
        open(nullptr);
    }
    void TearDown() override { Prefs::use(nullptr); }
    // Shows one tab (or none) and lets a frame pass, as a tap on a tab button does.
    void open(engine::SceneObject* tab) {
        for (auto* t : {guns, health, grenades}) t->setActive(t == tab);
        world.step(1.0 / 60);
    }
    engine::PrefStore store;
    engine::World world;
    engine::SceneObject *guns = nullptr, *health = nullptr, *grenades = nullptr;
    game::DeductionMoney* money = nullptr;
};

struct Purchase {
    const char* tab;
    int coins;
    int price;
    int coinsAfter;
    const char* key;  // what the purchase changes
    int valueAfter;
};

TEST_F(Shop, PricesBuyByTheOpenTab) {
    const Purchase cases[] = {
        {"guns", 1500, 1500, 0, "Pistol", 1},     // exactly the price is enough
        {"guns", 1499, 1500, 1499, "Pistol", 0},  // one coin short
        {"guns", 5000, 4000, 1000, "M146", 1},    // the M416's key
        {"guns", 6000, 6000, 0, "Mp5", 1},
        {"guns", 9000, 8000, 1000, "Sniper", 1},
        {"guns", 9000, 1000, 9000, "Pistol", 0},    // no gun at that price
        {"grenades", 4000, 4000, 0, "grenade", 4},  // the same price buys grenades here...
        {"grenades", 4000, 4000, 0, "M146", 0},     // ...and no rifle
        {"grenades", 999, 1000, 999, "grenade", 0},
        {"grenades", 2000, 2000, 0, "grenade", 3},
        {"health", 1000, 1000, 0, "GiveHealth", 2},
        {"health", 5000, 2000, 3000, "GiveHealth", 3},
        {"health", 5000, 1500, 5000, "GiveHealth", 0},
        {"none", 5000, 1500, 5000, "Pistol", 0},  // no tab open: nothing is bought
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + std::to_string(c.price) + " for " + c.key);
        Prefs::deleteAll();
        Prefs::setInt("score", c.coins);
        const std::string tab = c.tab;
        open(tab == "guns" ? guns : tab == "health" ? health : tab == "grenades" ? grenades : nullptr);
        money->DeductCoin(c.price);
        EXPECT_EQ(Prefs::getInt("score"), c.coinsAfter);
        EXPECT_EQ(Prefs::getInt(c.key), c.valueAfter);
    }
}

TEST_F(Shop, SwitchingTabsStraightAwayBuysFromTheNewTabOnce) {
    Prefs::setInt("score", 4000);
    open(guns);
    guns->setActive(false);
    grenades->setActive(true);
    world.step(1.0 / 60);
    EXPECT_TRUE(money->isGrenade);
    EXPECT_FALSE(money->isGunPanel);
    money->DeductCoin(4000);
    EXPECT_EQ(Prefs::getInt("score"), 0);
    EXPECT_EQ(Prefs::getInt("grenade"), 4);
    EXPECT_EQ(Prefs::getInt("M146"), 0);
}

TEST_F(Shop, ANegativeBalanceIsStoredAsZeroTheNextFrame) {
    Prefs::setInt("score", -50);
    world.step(1.0 / 60);
    EXPECT_EQ(Prefs::getInt("score"), 0);
}

TEST_F(Shop, GrantsAddToTheStoreAndStopAtTheIntegerLimit) {
    Prefs::setInt("grenade", 2);
    money->GiveGrenade(3);
    EXPECT_EQ(Prefs::getInt("grenade"), 5);
    EXPECT_EQ(money->Grenade, 5);
    Prefs::setInt("score", 2147483000);
    money->GiveCoin(1000);
    EXPECT_EQ(Prefs::getInt("score"), 2147483647);
    money->TransferHealth(1);
    EXPECT_EQ(Prefs::getInt("GiveHealth"), 1);
}

}  // namespace
