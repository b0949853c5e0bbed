/*
 * Filters input in two ways: window events are judged one by one without memory, while held keys
 * leave a mark per action that outlasts the advert.
 */
#include "app/AdvertInputGate.h"

namespace app {

bool AdvertInputGate::passes(const engine::WindowEvent& e, bool advertShowing) {
    if (!advertShowing) return true;
    using Type = engine::WindowEvent::Type;
    switch (e.type) {
        case Type::KeyDown: return e.key == engine::Key::Escape || e.key == engine::Key::F12;
        case Type::TouchDown:
        case Type::TouchUp:
        case Type::FocusLost:
        case Type::Other: return true;
        case Type::MouseMove:
        case Type::MouseDown:
        case Type::MouseUp:
        case Type::Wheel:
        case Type::TouchMove: return false;
    }
    return false;
}

bool AdvertInputGate::held(game::KeyAction action, bool down, bool advertShowing) {
    const auto i = static_cast<size_t>(action);
    if (i >= heldUnderAdvert_.size()) return false;
    bool& stale = heldUnderAdvert_[i];
    // Letting go clears the mark even while the advert still shows, so a fresh press after it
    // closes counts at once.
    if (!down) stale = false;
    else if (advertShowing) stale = true;
    return down && !stale;
}

}  // namespace app
