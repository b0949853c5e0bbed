/*
 * Sells grenades, health packs and guns for stored coins and grants the same goods free of charge
 * to other code, such as the daily chest. Each frame records which shop tab is open; DeductCoin
 * then uses that tab together with the price to find the purchase in a fixed table. Balances and
 * goods live in the preferences, and the coin and Grenade fields are copies refreshed by the calls
 * that use them.
 */
#include "game/menus/DeductionMoney.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoredCount.h"
#include "game/progress/PrefKeys.h"

namespace game {
namespace {
using engine::Prefs;

enum class Kind { Grenades, Health, Guns };
// One row of the price list. Grenades and health use count and leave the gun fields null; guns use
// the key and name and leave count at 0.
struct Purchase {
    Kind kind;
    int price;
    int count;            // grenades or health packs granted
    const char* gunKey;   // the gun's ownership key
    const char* gunName;  // as the shop's cards name it
};
// The only prices that buy anything.
constexpr Purchase kPurchases[] = {
    {Kind::Grenades, 1000, 2, nullptr, nullptr},   {Kind::Grenades, 2000, 3, nullptr, nullptr},
    {Kind::Grenades, 4000, 4, nullptr, nullptr},   {Kind::Health, 1000, 2, nullptr, nullptr},
    {Kind::Health, 2000, 3, nullptr, nullptr},     {Kind::Health, 4000, 4, nullptr, nullptr},
    {Kind::Guns, 1500, 0, keys::Pistol, "Pistol"}, {Kind::Guns, 4000, 0, keys::M416, "M416"},
    {Kind::Guns, 6000, 0, keys::Mp5, "MP5"},       {Kind::Guns, 8000, 0, keys::Sniper, "Sniper rifle"},
};

std::string bought(const Purchase& p) {
    switch (p.kind) {
        case Kind::Grenades: return fmt::format("Bought {} grenades for {} coins", p.count, p.price);
        case Kind::Health: return fmt::format("Bought {} health packs for {} coins", p.count, p.price);
        case Kind::Guns: break;
    }
    // Only guns get here, so gunName is never null when it is formatted.
    return fmt::format("Bought the {} for {} coins", p.gunName, p.price);
}

// Grants never wrap a count around past the int32 range.
void add(const char* key, int amount) { engine::addToStoredCount(key, amount); }

bool open(const engine::Handle<engine::SceneObject>& tab) {
    auto* o = tab.get();
    return o && o->activeInHierarchy();
}
}  // namespace

// The instance is set at start, not at creation, so code that runs earlier can find none and has
// to check.
void DeductionMoney::onStart() { instance = this; }

void DeductionMoney::onFrame() {
    // Cleared first so that one flag at most is set; if several tabs are active, grenades win over
    // health and health over guns.
    isGrenade = isHealth = isGunPanel = false;
    if (open(GrenadesPanel)) isGrenade = true;
    else if (open(HealthPanel)) isHealth = true;
    else if (open(GunPanel)) isGunPanel = true;
    // Lifts a negative balance to 0 and creates the entry when it is absent.
    if (Prefs::getInt(keys::Score, 0) <= 0) Prefs::setInt(keys::Score, 0);
}

// The value is a price to look up, not an amount to subtract: one that matches no row on the open
// tab changes no balance and shows no message.
void DeductionMoney::DeductCoin(int value) {
    coin = Prefs::getInt(keys::Score, 0);
    const bool any = isGrenade || isHealth || isGunPanel;
    // The tab is needed because prices repeat: 4000 buys 4 grenades, 4 health packs or the M416.
    // Guns is also the fallback with no tab open, which is why the search depends on any.
    const Kind kind = isGrenade ? Kind::Grenades : isHealth ? Kind::Health : Kind::Guns;
    const Purchase* row = nullptr;
    if (any)
        for (const auto& p : kPurchases)
            if (p.kind == kind && p.price == value) row = &p;
    std::string line;
    if (row && Prefs::getInt(keys::Score, 0) >= row->price) {
        coin -= row->price;
        switch (row->kind) {
            case Kind::Grenades: GiveGrenade(row->count); break;
            case Kind::Health: TransferHealth(row->count); break;
            case Kind::Guns: Prefs::setInt(row->gunKey, 1); break;
        }
        line = bought(*row);
    } else if (row) {
        // Wide enough for any stored balance, however far below zero.
        const int64_t missing = int64_t(row->price) - int64_t(Prefs::getInt(keys::Score, 0));
        // A balance of 400 against a price of 1000 reports 600 more needed.
        line = fmt::format("Not enough coins: {} more needed", missing);
    }
    // Reached on every path; coin still holds the balance read at the top unless a purchase
    // reduced it.
    Prefs::setInt(keys::Score, coin);
    if (auto* m = message.get(); m && !line.empty()) m->Show(line);
}

void DeductionMoney::GiveCoin(int value) { add(keys::Score, value); }

void DeductionMoney::TransferHealth(int value) { add(keys::GiveHealth, value); }

void DeductionMoney::GiveGrenade(int value2) {
    add(keys::Grenade, value2);
    // Read back instead of added up, so the field matches the stored count even when the grant was
    // capped.
    Grenade = Prefs::getInt(keys::Grenade, 0);
}

// These three only store a flag of 1; no coins or goods are granted here.
void DeductionMoney::WatchAddforCoin() { Prefs::setInt(keys::WatchaddCoin, 1); }
void DeductionMoney::WatchAddforHealth() { Prefs::setInt(keys::WatchaddHealth, 1); }
void DeductionMoney::WatchAddforGrendae() { Prefs::setInt(keys::WatchaddGrenade, 1); }

namespace {
using D = DeductionMoney;
const engine::Registration<DeductionMoney> reg("DeductionMoney", [](auto& t) {
    t.field("GrenadesPanel", &D::GrenadesPanel)
        .field("HealthPanel", &D::HealthPanel)
        .field("GunPanel", &D::GunPanel)
        .field("isGrenade", &D::isGrenade)
        .field("isHealth", &D::isHealth)
        .field("isGunPanel", &D::isGunPanel)
        .field("coin", &D::coin)
        .field("Grenade", &D::Grenade)
        .field("message", &D::message)
        .op("DeductCoin", &D::DeductCoin)
        .op("GiveCoin", &D::GiveCoin)
        .op("TransferHealth", &D::TransferHealth)
        .op("GiveGrenade", &D::GiveGrenade)
        .op("WatchAddforCoin", &D::WatchAddforCoin)
        .op("WatchAddforHealth", &D::WatchAddforHealth)
        .op("WatchAddforGrendae", &D::WatchAddforGrendae);
});
}  // namespace

}  // namespace game
