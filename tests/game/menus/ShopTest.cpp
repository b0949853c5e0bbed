#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/menus/DeductionMoney.h"
#include "game/menus/MenuMessage.h"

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
        auto* panel = world.createObject("Message", shop);
        message = panel->addComponent<game::MenuMessage>();
        message->text = panel->addComponent<engine::Text>();
        money->message = message;
        panel->setActive(false);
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
    game::MenuMessage* message = nullptr;
    // The shop's message line, empty while its panel is hidden.
    std::string said() const { return message->object().activeInHierarchy() ? message->text->text : std::string(); }
};

struct Purchase {
    const char* tab;
    int coins;
    int price;
    int coinsAfter;
    const char* key;  // what the purchase changes
    int valueAfter;
    const char* said;  // the shop's message
};

TEST_F(Shop, PricesBuyByTheOpenTab) {
    const Purchase cases[] = {
        {"guns", 1500, 1500, 0, "Pistol", 1, "Bought the Pistol for 1500 coins"},  // exactly the price is enough
        {"guns", 1499, 1500, 1499, "Pistol", 0, "Not enough coins: 1 more needed"},
        {"guns", 5000, 4000, 1000, "M146", 1, "Bought the M416 for 4000 coins"},  // the M416's key
        {"guns", 6000, 6000, 0, "Mp5", 1, "Bought the MP5 for 6000 coins"},
        {"guns", 9000, 8000, 1000, "Sniper", 1, "Bought the Sniper rifle for 8000 coins"},
        {"guns", 9000, 1000, 9000, "Pistol", 0, ""},  // no gun at that price: nothing to say
        {"grenades", 4000, 4000, 0, "grenade", 4, "Bought 4 grenades for 4000 coins"},  // the same price...
        {"grenades", 4000, 4000, 0, "M146", 0, "Bought 4 grenades for 4000 coins"},     // ...buys no rifle
        {"grenades", 999, 1000, 999, "grenade", 0, "Not enough coins: 1 more needed"},
        {"grenades", 2000, 2000, 0, "grenade", 3, "Bought 3 grenades for 2000 coins"},
        {"health", 1000, 1000, 0, "GiveHealth", 2, "Bought 2 health packs for 1000 coins"},
        {"health", 5000, 2000, 3000, "GiveHealth", 3, "Bought 3 health packs for 2000 coins"},
        {"health", 5000, 1500, 5000, "GiveHealth", 0, ""},
        {"none", 5000, 1500, 5000, "Pistol", 0, ""},  // no tab open: nothing is bought
        // A damaged balance far below zero: the coins missing are counted without wrapping.
        {"guns", -2147483647 - 1, 1500, -2147483647 - 1, "Pistol", 0, "Not enough coins: 2147485148 more needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + std::to_string(c.price) + " for " + c.key);
        Prefs::deleteAll();
        message->Hide();
        const std::string tab = c.tab;
        open(tab == "guns" ? guns : tab == "health" ? health : tab == "grenades" ? grenades : nullptr);
        Prefs::setInt("score", c.coins);  // after the frame, whose clamp would lift a balance below zero
        money->DeductCoin(c.price);
        EXPECT_EQ(Prefs::getInt("score"), c.coinsAfter);
        EXPECT_EQ(Prefs::getInt(c.key), c.valueAfter);
        EXPECT_EQ(said(), c.said);
    }
}

TEST_F(Shop, TheMessageStaysItsWhileAndANewOneStartsItAgain) {
    Prefs::setInt("score", 1000);
    open(guns);
    money->DeductCoin(1500);
    for (int i = 0; i < 60; ++i) world.step(1.0 / 60);  // a second
    money->DeductCoin(8000);
    EXPECT_EQ(said(), "Not enough coins: 7000 more needed");
    for (int i = 0; i < 80; ++i) world.step(1.0 / 60);  // 1.33 s after the second: still up
    EXPECT_EQ(said(), "Not enough coins: 7000 more needed");
    for (int i = 0; i < 15; ++i) world.step(1.0 / 60);
    EXPECT_EQ(said(), "");
    // Shown when its screen goes away, it is gone when the screen comes back.
    money->DeductCoin(1500);
    message->object().parent()->setActive(false);
    world.step(1.0 / 60);
    message->object().parent()->setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(said(), "");
}

TEST_F(Shop, SwitchingTabsStraightAwayBuysFromTheNewTabOnce) {
    Prefs::setInt("score", 4000);
    open(guns);
    // Both changes fall in the same frame, so the component goes straight from guns to grenades
    // without a frame in which all tabs are closed.
    guns->setActive(false);
    grenades->setActive(true);
    world.step(1.0 / 60);
    EXPECT_TRUE(money->isGrenade);
    EXPECT_FALSE(money->isGunPanel);
    money->DeductCoin(4000);
    EXPECT_EQ(Prefs::getInt("score"), 0);
    EXPECT_EQ(Prefs::getInt("grenade"), 4);
    // On the guns tab 4000 would have bought this rifle, so a leftover gun flag would show up
    // here.
    EXPECT_EQ(Prefs::getInt("M146"), 0);
}

TEST_F(Shop, ANegativeBalanceIsStoredAsZeroTheNextFrame) {
    Prefs::setInt("score", -50);
    // The correction is made by the frame, not by the write: until this step the store holds -50.
    world.step(1.0 / 60);
    EXPECT_EQ(Prefs::getInt("score"), 0);
}

TEST_F(Shop, GrantsAddToTheStoreAndStopAtTheIntegerLimit) {
    Prefs::setInt("grenade", 2);
    money->GiveGrenade(3);
    EXPECT_EQ(Prefs::getInt("grenade"), 5);
    // The field holds the new total of 2 + 3, not the amount just given.
    EXPECT_EQ(money->Grenade, 5);
    Prefs::setInt("score", 2147483000);
    // The plain sum would be 2147484000, which is past the 32-bit limit, so the grant is cut to
    // what still fits.
    money->GiveCoin(1000);
    EXPECT_EQ(Prefs::getInt("score"), 2147483647);
    money->TransferHealth(1);
    EXPECT_EQ(Prefs::getInt("GiveHealth"), 1);
}

}  // namespace
