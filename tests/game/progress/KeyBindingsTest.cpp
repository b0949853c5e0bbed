// The desktop key table: its defaults, binding with a swap, reset, and damaged stored bindings.

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/KeyNames.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/KeyBindings.h"

using engine::Key;
using engine::Prefs;
using game::KeyAction;
using game::KeyBindings;

namespace {

// GoogleTest builds a new fixture object for every test, so each one starts with an empty store of
// its own and can't see bindings written by another.
class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::use(&store);
        // The table behind current() is static and outlives a test, so a key bound in one test
        // would still be bound in the next without this reset. It has to follow Prefs::use,
        // because it also removes stored keys, and come before the clear, so that nothing it might
        // log counts in tests that expect an empty log.
        KeyBindings::reset();
        engine::Log::clear();
    }
    // Prefs holds on to the store it was given, and that store dies with the fixture, so it is let
    // go first.
    void TearDown() override { Prefs::use(nullptr); }
    engine::PrefStore store;
};

// GoogleTest's ASSERT macros need a void function, so a failed lookup is recorded by EXPECT_TRUE
// and the zero-valued action is returned. The caller's comparison then runs on that value, and the
// failure naming the key is the one to read.
KeyAction actionOn(const KeyBindings& b, Key key) {
    KeyAction a{};
    EXPECT_TRUE(b.actionOf(key, a)) << engine::keyName(key);
    return a;
}

TEST_F(KeyBindingsTest, DefaultsAreTheKeysTheGameAlwaysHad) {
    const KeyBindings& b = KeyBindings::current();
    std::set<Key> used;
    for (const auto& a : game::keyActions()) {
        EXPECT_FALSE(game::keyIsFixed(a.defaultKey)) << a.name;
        // insert() reports false for a key already in the set, so the second of two actions
        // sharing a default is the one named.
        EXPECT_TRUE(used.insert(a.defaultKey).second) << a.name << " shares its default";
        EXPECT_EQ(b.keyOf(a.action), a.defaultKey);
    }
    // Run's default is LeftShift alone, so this holds only because the lookup treats both Shift
    // keys as one.
    EXPECT_EQ(actionOn(b, Key::RightShift), KeyAction::Run) << "either Shift runs";
    KeyAction none{};
    EXPECT_FALSE(b.actionOf(Key::Escape, none));
    EXPECT_FALSE(b.actionOf(Key::F12, none));
    // The hint a new player reads is the one it always was.
    EXPECT_EQ(game::keyHintText(b),
              "WASD move   Mouse look   Left click fire   Right click zoom   R reload\n"
              "Q / E / wheel change gun   G grenade   H health pack   F pick up\n"
              "Shift run   C crouch   Space jump   Esc pause");
    // Every key's name reads back as that key, whatever its case.
    for (int k = int(Key::Escape); k <= int(Key::F11); ++k) {
        // The loop counts through the enum's numeric values, so a key added between Escape and F11
        // is covered without a change here, and it needs a name that is unique when case is
        // ignored.
        const std::string name = engine::keyName(Key(k));
        EXPECT_EQ(engine::keyNamed(name), Key(k)) << name;
        std::string lower = name;
        // tolower is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(engine::keyNamed(lower), Key(k)) << lower;
    }
}

TEST_F(KeyBindingsTest, BindingStoresTheKeyAndSwapsWithTheActionThatHadIt) {
    auto r = KeyBindings::bind(KeyAction::Reload, Key::T);
    EXPECT_TRUE(r.bound);
    EXPECT_FALSE(r.swapped);
    EXPECT_EQ(Prefs::getString("keyReload"), "T");
    EXPECT_EQ(actionOn(KeyBindings::current(), Key::T), KeyAction::Reload);
    KeyAction none{};
    EXPECT_FALSE(KeyBindings::current().actionOf(Key::R, none)) << "R is free now";

    // Reload sits on T when it takes G, so Grenade receives T, the key Reload just left, and not
    // Reload's default R. Neither action is on its default afterwards, so both keys are in the
    // store.
    r = KeyBindings::bind(KeyAction::Reload, Key::G);
    EXPECT_TRUE(r.swapped);
    EXPECT_EQ(r.other, KeyAction::Grenade);
    EXPECT_EQ(r.message, "G was Grenade's key: Grenade is now on T.");
    EXPECT_EQ(Prefs::getString("keyReload"), "G");
    EXPECT_EQ(Prefs::getString("keyGrenade"), "T");
    EXPECT_EQ(KeyBindings::current().keyOf(KeyAction::Grenade), Key::T);

    // Back on its default, an action's key leaves the store; the right Shift is stored as Shift.
    KeyBindings::bind(KeyAction::Grenade, Key::G);
    // Taking G back is a swap as well: Reload held G, so it gets Grenade's T.
    EXPECT_FALSE(Prefs::hasKey("keyGrenade"));
    EXPECT_EQ(Prefs::getString("keyReload"), "T") << "Reload took Grenade's T in the swap";
    // RightShift counts as Shift, which Run holds, so Run is handed Jump's Space in exchange.
    KeyBindings::bind(KeyAction::Jump, Key::RightShift);
    EXPECT_EQ(Prefs::getString("keyJump"), "Shift");
    EXPECT_EQ(Prefs::getString("keyRun"), "Space");

    // What a stored set loads as is what the session had.
    const KeyBindings loaded = KeyBindings::load();
    // By now the store holds Reload on T, Jump on Shift and Run on Space, with nothing for
    // Grenade. Space is Jump's default, but Jump has a stored key of its own, so loading finds no
    // clash and logs nothing.
    for (const auto& a : game::keyActions()) EXPECT_EQ(loaded.keyOf(a.action), KeyBindings::current().keyOf(a.action));
    EXPECT_TRUE(engine::Log::lines().empty());
}

TEST_F(KeyBindingsTest, FixedKeysAreRefusedAndResetPutsEveryDefaultBack) {
    // Key::Other stands for having no key, so it can't be bound to any more than the two fixed
    // keys can.
    for (Key k : {Key::Escape, Key::F12, Key::Other}) {
        const auto r = KeyBindings::bind(KeyAction::Crouch, k);
        EXPECT_FALSE(r.bound) << engine::keyName(k);
        EXPECT_FALSE(Prefs::hasKey("keyCrouch"));
    }
    KeyBindings::bind(KeyAction::MoveForward, Key::Up);
    KeyBindings::bind(KeyAction::Crouch, Key::LeftCtrl);
    Prefs::setInt("score", 250);
    KeyBindings::reset();
    EXPECT_FALSE(Prefs::hasKey("keyMoveForward"));
    EXPECT_FALSE(Prefs::hasKey("keyCrouch"));
    EXPECT_EQ(Prefs::getInt("score"), 250) << "only the keys go";
    // A reset has to reach both places: current() shows the session's table, load() what the store
    // would give at the next start.
    EXPECT_EQ(KeyBindings::current().keyOf(KeyAction::MoveForward), Key::W);
    EXPECT_EQ(KeyBindings::load().keyOf(KeyAction::Crouch), Key::C);
}

struct Damaged {
    const char* what;
    // The values are JSON so that a case can store a number where text belongs.
    std::vector<std::pair<const char*, nlohmann::json>> stored;
    std::vector<std::pair<KeyAction, Key>> loads;
    const char* log;  // the one warning, or null
};

TEST_F(KeyBindingsTest, DamagedStoredBindingsFallBackOneByOne) {
    // Each action falls back on its own, so one bad entry leaves the others as stored. With Reload
    // and Grenade both on T, Reload keeps it and Grenade returns to G. With only Reload stored, on
    // G, Grenade's default is taken, so it loads as Key::Other instead of sharing the key.
    const std::vector<Damaged> cases = {
        {"no key's name",
         {{"keyRun", "Banana"}, {"keyReload", "T"}},
         {{KeyAction::Run, Key::LeftShift}, {KeyAction::Reload, Key::T}},
         "warning: prefs: stored key binding \"keyRun\" = \"Banana\" is no key; Run keeps its default Shift"},
        {"not text",
         {{"keyJump", 32}},
         {{KeyAction::Jump, Key::Space}},
         "warning: prefs: stored key binding \"keyJump\" is not text; Jump keeps its default Space"},
        {"a fixed key",
         {{"keyCrouch", "F12"}},
         {{KeyAction::Crouch, Key::C}},
         "warning: prefs: stored key binding \"keyCrouch\" = \"F12\" is a fixed key; Crouch keeps its default C"},
        {"two actions on one key",
         {{"keyReload", "T"}, {"keyGrenade", "T"}},
         {{KeyAction::Reload, Key::T}, {KeyAction::Grenade, Key::G}},
         "warning: prefs: stored key binding \"keyGrenade\" = \"T\" is already Reload's key; Grenade keeps its "
         "default G"},
        {"a stored key on another's default",
         {{"keyReload", "G"}},
         {{KeyAction::Reload, Key::G}, {KeyAction::Grenade, Key::Other}},
         "warning: prefs: Reload is bound to G, Grenade's default; Grenade is left without a key"},
        {"sound ones in any case", {{"keyPickUp", "up"}}, {{KeyAction::PickUp, Key::Up}}, nullptr},
    };
    for (const Damaged& c : cases) {
        // A store per case keeps one case's keys from clashing with those of the next.
        engine::PrefStore fresh;
        Prefs::use(&fresh);
        engine::Log::clear();
        for (const auto& [key, value] : c.stored) {
            // Anything that isn't text is stored as an int, so a case with another JSON type needs
            // a branch of its own here.
            if (value.is_string()) Prefs::setString(key, value.get<std::string>());
            else Prefs::setInt(key, value.get<int>());
        }
        const KeyBindings b = KeyBindings::load();
        for (const auto& [action, key] : c.loads)
            EXPECT_EQ(b.keyOf(action), key) << c.what << ": " << game::keyActionInfo(action).name;
        if (c.log) {
            // The count proves the expected warning came once, the size below that no other line
            // came with it.
            EXPECT_EQ(engine::Log::count(c.log), 1u) << c.what;
            EXPECT_EQ(engine::Log::lines().size(), 1u) << c.what;
        } else {
            EXPECT_TRUE(engine::Log::lines().empty()) << c.what;
        }
        // Loading only reads: even a rejected value stays in the store.
        for (const auto& [key, value] : c.stored) EXPECT_TRUE(Prefs::hasKey(key)) << c.what << ": nothing is lost";
    }
    // The last case's store is gone once the loop ends, so Prefs is pointed back at one that still
    // exists.
    Prefs::use(&store);
}

// Both Keys panels have a row for every action, named after it, that chooses that action.
TEST(KeyBindingsPanels, EveryActionHasItsRowInBothPanels) {
    // std::pair deduces const char* for both members, which gives the two entries the same type
    // despite names of different length; the braced list needs that.
    for (const auto& [scene, panel] : {std::pair{"MainMenu", "keysPanel"}, std::pair{"GamePlay", "Keys"}}) {
        std::ifstream in(std::string(HUNT_SOURCE_DIR) + "/assets/scenes/" + scene + ".json");
        const auto json = nlohmann::json::parse(in);
        // This points into the parsed document, so json has to stay alive and unchanged while
        // found is used. Only direct children of the Canvas object are searched.
        const nlohmann::json* found = nullptr;
        for (const auto& o : json["objects"])
            if (o.value("name", "") == "Canvas")
                for (const auto& c : o["children"])
                    if (c.value("name", "") == panel) found = &c;
        ASSERT_NE(found, nullptr) << scene;
        for (const auto& a : game::keyActions()) {
            // The results are or-ed together, so other calls on the same button do no harm. Both
            // the row's name and the call's argument must equal the action's name, which means
            // renaming an action requires editing both scenes.
            bool chooses = false;
            for (const auto& row : (*found)["children"])
                if (row.value("name", "") == a.name)
                    for (const auto& comp : row["components"])
                        if (comp["type"] == "Button")
                            for (const auto& call : comp["fields"]["onClick"])
                                chooses |= call.value("call", "") == "Choose" && call.value("arg", "") == a.name;
            EXPECT_TRUE(chooses) << scene << " has no row choosing " << a.name;
        }
    }
}

}  // namespace
