/*
 * Holds each session's input between those who produce it and the components that read it. The
 * calls that change an action, the move or the look first note themselves for a recording. Presses
 * and the look change last until `endFrame` clears them, while held keys, toggles and the move
 * vector stay until they are set again. Action::Count is the size of the arrays, not an action:
 * setters ignore it and queries answer false.
 */
#include "fpskit/InputActions.h"

#include <array>

#include <glm/geometric.hpp>

#include "engine/core/InputTap.h"
#include "engine/core/Session.h"

namespace fpskit {

namespace {

struct State {
    std::array<bool, InputActions::kCount> held{};
    std::array<bool, InputActions::kCount> pressed{};
    std::array<bool, InputActions::kCount> toggled{};
    glm::vec2 move{0.f};
    glm::vec2 look{0.f};
};

State& state() { return engine::Session::current().slot<State>(); }

// In the order of Action, since `name` and `parse` convert between the two by index. A new action
// needs its name at the same place here; a missing one would leave a null pointer at the end for
// `parse` to compare with.
constexpr std::array<const char*, InputActions::kCount> kNames = {"fire",    "zoom",    "gunChange",     "gunPickup",
                                                                  "gunDrop", "jump",    "reload",        "run",
                                                                  "crouch",  "grenade", "useHealthPack", "gunPrevious"};

size_t index(Action a) { return static_cast<size_t>(a); }

// The player's input, for a recording of the session (only while the window hands it over).
void tap(engine::TapEvent::Kind kind, Action a, bool on = false) {
    if (!engine::InputTap::noting()) return;
    engine::TapEvent e;
    e.kind = kind;
    e.action = static_cast<uint8_t>(a);
    e.on = on;
    engine::InputTap::note(e);
}
void tap(engine::TapEvent::Kind kind, glm::vec2 v) {
    if (!engine::InputTap::noting()) return;
    engine::TapEvent e;
    e.kind = kind;
    e.a = v;
    engine::InputTap::note(e);
}

}  // namespace

bool InputActions::isToggle(Action a) { return a == Action::Run || a == Action::Crouch || a == Action::Zoom; }

void InputActions::press(Action a) {
    if (a == Action::Count) return;
    tap(engine::TapEvent::Kind::Press, a);
    // Run, crouch and zoom flip and still count as pressed for this frame, so `pressed` also
    // reports the tap that turns them off.
    if (isToggle(a)) state().toggled[index(a)] = !state().toggled[index(a)];
    state().pressed[index(a)] = true;
}

void InputActions::setHeld(Action a, bool held) {
    if (a == Action::Count) return;
    tap(engine::TapEvent::Kind::Held, a, held);
    state().held[index(a)] = held;
}

bool InputActions::held(Action a) { return a != Action::Count && state().held[index(a)]; }
bool InputActions::pressed(Action a) { return a != Action::Count && state().pressed[index(a)]; }
bool InputActions::toggled(Action a) { return a != Action::Count && state().toggled[index(a)]; }
void InputActions::setToggled(Action a, bool on) {
    if (a == Action::Count) return;
    tap(engine::TapEvent::Kind::Toggled, a, on);
    state().toggled[index(a)] = on;
}

bool InputActions::active(Action a) {
    if (a == Action::Count) return false;
    // For a toggle the press itself is not counted: the tap that turns running off would otherwise
    // keep it active for the rest of that frame.
    return held(a) || (isToggle(a) ? toggled(a) : pressed(a));
}

glm::vec2 InputActions::move() { return state().move; }

void InputActions::setMove(glm::vec2 m) {
    // The recording gets the vector as it came in, before it is cut: (3, 4) has length 5 and is
    // stored as (0.6, 0.8). Vectors of length 1 or less are kept, so a half-tilted joystick stays
    // at half.
    tap(engine::TapEvent::Kind::Move, m);
    const float len = glm::length(m);
    state().move = len > 1.f ? m / len : m;
}

glm::vec2 InputActions::look() { return state().look; }
void InputActions::addLook(glm::vec2 degrees) {
    tap(engine::TapEvent::Kind::Look, degrees);
    state().look += degrees;
}

void InputActions::endFrame() {
    state().pressed.fill(false);
    state().look = glm::vec2(0.f);
}

std::optional<Action> InputActions::parse(std::string_view name) {
    // The match is exact, upper and lower case included; an unknown name gives an empty result.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<Action>(i);
    return std::nullopt;
}

const char* InputActions::name(Action a) { return a == Action::Count ? "" : kNames[index(a)]; }

}  // namespace fpskit
