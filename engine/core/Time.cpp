/*
 * Moves the session's clock on one frame: 0.02 seconds at scale 0.5 adds 0.01 to time, 0.02 to
 * realtime.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::advance(double unscaledSeconds) {
    State& s = state();
    s.unscaledDelta = static_cast<float>(unscaledSeconds);
    s.delta = static_cast<float>(unscaledSeconds * s.timeScale);
    s.realtime += unscaledSeconds;
    s.time += unscaledSeconds * s.timeScale;
    ++s.frameCount;
}

}  // namespace engine
