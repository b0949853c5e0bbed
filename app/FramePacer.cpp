/*
 * Keeps a schedule of frame starts and returns the wait, leaving the sleeping itself to the
 * caller.
 */
#include "app/FramePacer.h"

namespace app {

FramePacer::FramePacer(double maxFps) : interval_(maxFps > 0.0 ? 1.0 / maxFps : 0.0) {}

double FramePacer::sleepBefore(double now) {
    if (interval_ <= 0.0) return 0.0;
    if (!started_) {
        started_ = true;
        next_ = now + interval_;
        return 0.0;
    }
    const double wait = next_ - now;
    // With interval 0.1, a frame due at 5.0 but arriving at 5.3 moves the next to 5.4.
    next_ = (wait > 0.0 ? next_ : now) + interval_;
    return wait > 0.0 ? wait : 0.0;
}

}  // namespace app
