#pragma once
// Keeps the window from drawing faster than a frame rate: after each frame, how long to sleep
// before the next. Vsync does this where the driver gives it; this catches the rest (software
// rendering, a virtual display, a driver that ignores the swap interval).

namespace app {

class FramePacer {
public:
    explicit FramePacer(double maxFps);  // 0 or less: no cap

    // Seconds to sleep now (`now` in seconds on a steady clock) so that frames start no closer
    // together than 1 / maxFps. A frame that ran late restarts the schedule: no burst to catch up.
    double sleepBefore(double now);
    double interval() const { return interval_; }

private:
    double interval_ = 0.0;  // seconds
    double next_ = 0.0;      // when the next frame may start
    bool started_ = false;
};

}  // namespace app
