/*
 * Splits each step into a scaled and a real clock; a step of 0.02 at scale 0.5 adds 0.01 and 0.02.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::advance(double unscaledSeconds) {
    unscaledDelta_ = static_cast<float>(unscaledSeconds);
    delta_ = static_cast<float>(unscaledSeconds * timeScale_);
    realtime_ += unscaledSeconds;
    time_ += unscaledSeconds * timeScale_;
    ++frameCount_;
}

void Time::reset() {
    delta_ = unscaledDelta_ = 0.f;
    timeScale_ = 1.f;
    frameCount_ = 0;
    time_ = realtime_ = 0.0;
}

}  // namespace engine
