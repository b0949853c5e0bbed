/*
 * Decides when the window should take or release the mouse and whether a click is a shot. It only
 * returns the decision for the caller to carry out, and two flags carry what one call learned to a
 * later one.
 */
#include "app/MouseCapture.h"

#include <utility>

#include "engine/core/Time.h"
#include "fpskit/PlayerCharacter.h"

namespace app {
namespace {
const fpskit::PlayerCharacter* livePlayer() {
    const auto* p = fpskit::PlayerCharacter::current.get();
    return p && p->isActiveAndEnabled() ? p : nullptr;
}
}  // namespace

bool MouseCapture::playable() {
    const auto* p = livePlayer();
    return p && p->alive() && engine::Time::timeScale() > 0.f;
}

MouseCapture::Change MouseCapture::frame(bool held, bool advertShowing) {
    if (!livePlayer()) takeAtResume_ = false;  // the level was left: nothing to go back to
    if (held && !playable()) {
        if (advertShowing) takeAtResume_ = true;
        return Change::Release;
    }
    if (takeAtResume_ && playable()) {
        takeAtResume_ = false;
        // The wish is spent even when the mouse is already held, so it cannot cause a second take
        // later.
        return held ? Change::None : Change::Take;
    }
    return Change::None;
}

MouseCapture::Press MouseCapture::leftDown(bool held, bool overUi) {
    if (!held) {
        takingPressDown_ = !overUi && playable();
        return takingPressDown_ ? Press::Take : Press::Ignore;
    }
    return takingPressDown_ ? Press::Ignore : Press::Fire;
}

// Reads and clears the flag in one step, so the next release counts as an ordinary one.
bool MouseCapture::leftUp() { return !std::exchange(takingPressDown_, false); }

MouseCapture::Change MouseCapture::resumed() {
    takeAtResume_ = false;
    return playable() ? Change::Take : Change::None;
}

}  // namespace app
