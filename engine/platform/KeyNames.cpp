/*
 * Turns keys into the text shown for them and back again, with one table scanned from the top in
 * both directions. A name that keyName takes from the table therefore reads back through keyNamed
 * as the same key.
 */
#include "engine/platform/KeyNames.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

using Named = std::pair<Key, const char*>;
// Every Key except Other has a row. A key added to the enum without one would show as "none" and
// could not be read back. Names must differ by more than case, because the first match wins.
constexpr std::array kNames{
    Named{Key::Escape, "Esc"},
    Named{Key::W, "W"},
    Named{Key::A, "A"},
    Named{Key::S, "S"},
    Named{Key::D, "D"},
    Named{Key::R, "R"},
    Named{Key::G, "G"},
    Named{Key::C, "C"},
    Named{Key::Q, "Q"},
    Named{Key::E, "E"},
    Named{Key::H, "H"},
    Named{Key::F, "F"},
    Named{Key::Space, "Space"},
    Named{Key::LeftShift, "Shift"},
    Named{Key::RightShift, "Right Shift"},
    Named{Key::F12, "F12"},
    Named{Key::B, "B"},
    Named{Key::I, "I"},
    Named{Key::J, "J"},
    Named{Key::K, "K"},
    Named{Key::L, "L"},
    Named{Key::M, "M"},
    Named{Key::N, "N"},
    Named{Key::O, "O"},
    Named{Key::P, "P"},
    Named{Key::T, "T"},
    Named{Key::U, "U"},
    Named{Key::V, "V"},
    Named{Key::X, "X"},
    Named{Key::Y, "Y"},
    Named{Key::Z, "Z"},
    Named{Key::Num0, "0"},
    Named{Key::Num1, "1"},
    Named{Key::Num2, "2"},
    Named{Key::Num3, "3"},
    Named{Key::Num4, "4"},
    Named{Key::Num5, "5"},
    Named{Key::Num6, "6"},
    Named{Key::Num7, "7"},
    Named{Key::Num8, "8"},
    Named{Key::Num9, "9"},
    Named{Key::Up, "Up"},
    Named{Key::Down, "Down"},
    Named{Key::Left, "Left"},
    Named{Key::Right, "Right"},
    Named{Key::LeftCtrl, "Ctrl"},
    Named{Key::RightCtrl, "Right Ctrl"},
    Named{Key::LeftAlt, "Alt"},
    Named{Key::RightAlt, "Right Alt"},
    Named{Key::Tab, "Tab"},
    Named{Key::Enter, "Enter"},
    Named{Key::Backspace, "Backspace"},
    Named{Key::CapsLock, "Caps Lock"},
    Named{Key::F1, "F1"},
    Named{Key::F2, "F2"},
    Named{Key::F3, "F3"},
    Named{Key::F4, "F4"},
    Named{Key::F5, "F5"},
    Named{Key::F6, "F6"},
    Named{Key::F7, "F7"},
    Named{Key::F8, "F8"},
    Named{Key::F9, "F9"},
    Named{Key::F10, "F10"},
    Named{Key::F11, "F11"},
};

bool sameText(std::string_view a, std::string_view b) {
    // Equal lengths keep b[i] in range below and stop "F1" from matching "F12".
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7f
    // can be, hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The result is a string literal, never null, and valid for the whole run.
const char* keyName(Key key) {
    for (const auto& [k, name] : kNames)
        if (k == key) return name;
    return "none";
}

Key keyNamed(std::string_view name) {
    for (const auto& [k, n] : kNames)
        if (sameText(n, name)) return k;
    // "none" has no row, so it ends here too and gives back Other.
    return Key::Other;
}

}  // namespace engine
