#pragma once
// The render scale that holds a frame rate: after each second or so of frames it steps down when
// the frames ran over their time and up when they had plenty to spare. Up needs more than down
// (a wide dead band and two calm periods in a row), so it does not flicker between two scales.

namespace engine {

struct DynamicResolutionDef {
    float minScale = 0.5f;
    float maxScale = 1.f;
    float step = 0.125f;
    double period = 1.0;      // seconds of frames behind each decision
    double downAbove = 1.05;  // of the frame time: slower than this on average steps down
    double upBelow = 0.65;    // faster than this steps up ...
    int calmPeriods = 2;      // ... for this many periods in a row
};

class DynamicResolution {
public:
    explicit DynamicResolution(float start, DynamicResolutionDef def = {});

    // One frame's busy seconds (without the pacer's sleep) against the time a frame may take;
    // the scale to draw the next frame at.
    float frame(double busySeconds, double targetSeconds);
    float scale() const { return scale_; }
    // Starts over at `scale`, forgetting what was measured (a new choice in the settings).
    void reset(float scale);

private:
    DynamicResolutionDef def_;
    float scale_;
    double elapsed_ = 0.0, busy_ = 0.0;
    int frames_ = 0, calm_ = 0;
};

}  // namespace engine
