// The keyboard and mouse under a full-screen advert: what passes on to the game, and held keys
// that must not walk the player under the advert nor after it closes.

#include <gtest/gtest.h>

#include "app/AdvertInputGate.h"

namespace app {
namespace {

using engine::Key;
using engine::WindowEvent;
using Type = WindowEvent::Type;

WindowEvent event(Type type, Key key = Key::Other) {
    WindowEvent e;
    e.type = type;
    e.key = key;
    e.button = engine::MouseButton::Left;
    return e;
}

TEST(AdvertInputGateTest, UnderAnAdvertOnlyEscF12TouchesAndFocusPass) {
    struct Case {
        WindowEvent e;
        bool passes;
    };
    const Case cases[] = {
        {event(Type::KeyDown, Key::G), false},  // the grenade key
        {event(Type::KeyDown, Key::R), false},  {event(Type::KeyDown, Key::Space), false},
        {event(Type::MouseDown), false},        {event(Type::MouseUp), false},
        {event(Type::MouseMove), false},        {event(Type::Wheel), false},
        {event(Type::TouchMove), false},        {event(Type::KeyDown, Key::Escape), true},
        {event(Type::KeyDown, Key::F12), true}, {event(Type::TouchDown), true},
        {event(Type::TouchUp), true},           {event(Type::FocusLost), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdvertInputGate::passes(c.e, true), c.passes) << int(c.e.type) << " key " << int(c.e.key);
        EXPECT_TRUE(AdvertInputGate::passes(c.e, false)) << "without an advert everything passes";
    }
}

TEST(AdvertInputGateTest, AKeyHeldUnderAnAdvertCountsOnlyOnceLetGoAndPressedAgain) {
    AdvertInputGate gate;
    using game::KeyAction;
    EXPECT_TRUE(gate.held(KeyAction::MoveForward, true, false));
    // The advert comes up with W held: the player stops.
    EXPECT_FALSE(gate.held(KeyAction::MoveForward, true, true));
    // It closes with W still down: still no walking.
    EXPECT_FALSE(gate.held(KeyAction::MoveForward, true, false));
    EXPECT_FALSE(gate.held(KeyAction::MoveForward, false, false));
    EXPECT_TRUE(gate.held(KeyAction::MoveForward, true, false)) << "pressed again, it walks";
    // A key pressed and let go under the advert leaves nothing behind; others are their own.
    EXPECT_FALSE(gate.held(KeyAction::Run, true, true));
    EXPECT_FALSE(gate.held(KeyAction::Run, false, true));
    EXPECT_TRUE(gate.held(KeyAction::Run, true, false));
    EXPECT_TRUE(gate.held(KeyAction::MoveForward, true, false));
}

}  // namespace
}  // namespace app
