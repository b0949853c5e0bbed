/*
 * Keeps one message per session with its start and end time. `show` overwrites it and `current`
 * compares the caller's clock with both times, so nothing has to clear an old message.
 */
#include "fpskit/HudMessages.h"

#include <algorithm>

#include "engine/core/Session.h"

namespace fpskit {

namespace {
struct State {
    std::string text;
    double from = 0.0;
    double until = -1.0;
};
State& state() { return engine::Session::current().slot<State>(); }
const std::string kNone;
}  // namespace

void HudMessages::show(std::string text, double seconds, double now) {
    state() = {std::move(text), now, now + std::max(0.0, seconds)};
}

const std::string& HudMessages::current(double now, float* fade) {
    const auto& s = state();
    if (s.text.empty() || now < s.from || now >= s.until) {
        if (fade) *fade = 0.f;
        return kNone;
    }
    // With 0.25 s left the fade is 0.5; above half a second the clamp holds it at 1.
    if (fade) *fade = float(std::clamp((s.until - now) / 0.5, 0.0, 1.0));
    return s.text;
}

}  // namespace fpskit
